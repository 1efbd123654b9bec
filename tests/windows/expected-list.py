"""The winner list a journal's stops make, as the program saves it: written out here from the file's
description (a line "[position]prize" for each stop, then the number; GB18030, CR LF), not from the
program's code."""
import sys

out = bytearray()
with open(sys.argv[1], encoding="utf-8") as journal:
    for line in journal:
        kind, *fields = line.rstrip("\n").split(" ", 1)[1].split("\t")
        if kind == "clear":
            out.clear()
        elif kind in ("stop", "end"):
            position, prize, number = fields[:3]  # then the time of the stop
            out += f"[{position}]{prize}\r\n".encode("gb18030")
            if kind == "stop":
                out += f"{number}\r\n".encode("gb18030")
sys.stdout.buffer.write(out)
