"""Packs PNG renderings into a Windows .ico.

usage: make-ico.py OUT.ico SPEC...   where SPEC is PNG:BITS, BITS one of png, 32, 8, 4
A 'png' entry is stored as the PNG itself; the others as bottom-up DIBs with an AND mask. Paletted entries
are quantised by ImageMagick's convert first.
"""
import struct
import subprocess
import sys


def pixels(png, colours=None):
    size = subprocess.run(["/usr/bin/convert", png, "-format", "%w %h", "info:"], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    alpha = subprocess.run(["/usr/bin/convert", png, "-alpha", "extract", "-depth", "8", "gray:-"],
                           check=True, capture_output=True).stdout
    args = ["/usr/bin/convert", png, "-background", "black", "-alpha", "remove"]
    if colours:
        args += ["+dither", "-colors", str(colours)]
    rgb = subprocess.run(args + ["-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return w, h, rgb, alpha


def dib(png, bits):
    w, h, rgb, alpha = pixels(png, {8: 255, 4: 15}.get(bits))
    rows = []
    palette = []
    if bits != 32:
        palette = sorted({rgb[i:i + 3] for i in range(0, len(rgb), 3)})
        palette = [b"\0\0\0"] + [c for c in palette if c != b"\0\0\0"]
        assert len(palette) <= 2 ** bits, (png, len(palette))
        index = {c: n for n, c in enumerate(palette)}
    for y in reversed(range(h)):
        if bits == 32:
            row = b"".join(bytes((rgb[3 * (y * w + x) + 2], rgb[3 * (y * w + x) + 1], rgb[3 * (y * w + x)],
                                  alpha[y * w + x])) for x in range(w))
        else:
            idx = [index[rgb[3 * (y * w + x):3 * (y * w + x) + 3]] if alpha[y * w + x] >= 128 else 0
                   for x in range(w)]
            if bits == 8:
                row = bytes(idx)
            else:
                row = bytes((idx[x] << 4) | (idx[x + 1] if x + 1 < w else 0) for x in range(0, w, 2))
        rows.append(row + b"\0" * (-len(row) % 4))
    mask = []
    for y in reversed(range(h)):
        bitsrow = bytearray((w + 7) // 8)
        for x in range(w):
            if alpha[y * w + x] < 128:
                bitsrow[x // 8] |= 0x80 >> (x % 8)
        mask.append(bytes(bitsrow) + b"\0" * (-len(bitsrow) % 4))
    colours = len(palette)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bits, 0, 0, 0, 0, colours if bits != 32 else 0, 0)
    pal = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)
    pal += b"\0\0\0\0" * ((2 ** bits - colours) if bits != 32 else 0)
    return w, h, bits, header + pal + b"".join(rows) + b"".join(mask)


def main():
    out, specs = sys.argv[1], sys.argv[2:]
    images = []
    for spec in specs:
        png, kind = spec.rsplit(":", 1)
        if kind == "png":
            data = open(png, "rb").read()
            w, h, _, _ = pixels(png)
            images.append((w, h, 32, data))
        else:
            images.append(dib(png, int(kind)))
    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for w, h, bits, data in images:
        colours = 2 ** bits if bits < 8 else 0
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
        blobs += data
    open(out, "wb").write(struct.pack("<HHH", 0, 1, len(images)) + directory + blobs)


main()
