#!/usr/bin/env python3
"""Mutated event files and participants files (text and spreadsheets) through `prize-draw --check`: every one ends with status 0 or
2 within seconds, and no sanitizer speaks. Then spreadsheets made as an attacker would (nesting, wide rows,
shared strings by the million, claimed sizes, repeated rows): each ends so too, within 300 MB (under the
sanitizers, PRIZE_DRAW_SANITIZED set, within 60 s and whatever memory they take).
Usage: check_fuzz.py PROGRAM EXAMPLES_DIR CASES [SEED]

A case that fails is kept in a folder of its own, named in the output, with the command that repeats it."""

import concurrent.futures
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

TOKENS = [b"[", b"]", b"{", b"}", b'"', b"'", b'"""', b"=", b",", b"\n", b"\r\n", b"\t", b"#", b".", b"\\",
          b"[[prizes]]\n", b"name = ", b"count = ", b"colour = ", b"number_width = ", b"participants = ",
          b"99999999999999999999", b"-1", b"0", b"1e9", b"inf", b"true", b"\xff", b"\x00", b"\xef\xbb\xbf",
          "工号,姓名\r\n".encode(), "王芳".encode(), "王芳".encode("gbk"), "０１２３".encode(), b"\xe2\x80\x8b",
          "完".encode(), b"/proc/self/pagemap", b"staff.csv"]


def mutate(data: bytes, rng: random.Random) -> bytes:
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        what = rng.randrange(8)
        at = rng.randint(0, len(data))
        if what == 0 and data:  # a byte changed
            data[rng.randrange(len(data))] = rng.randrange(256)
        elif what == 1:  # a token put in
            data[at:at] = rng.choice(TOKENS)
        elif what == 2 and data:  # a piece taken out
            end = min(len(data), at + rng.randint(1, 64))
            del data[at:end]
        elif what == 3 and data:  # a piece written twice
            end = min(len(data), at + rng.randint(1, 256))
            data[at:at] = data[at:end]
        elif what == 4:  # a token many times over: nesting, long lines
            data[at:at] = rng.choice(TOKENS) * rng.choice([2, 40, 1000, 20000])
        elif what == 5:  # cut short
            del data[at:]
        elif what == 6:  # a key nested deep: arrays, inline tables, dotted parts
            depth = rng.choice([3, 40, 20000])
            data[at:at] = rng.choice([b"\nk = " + b"[" * depth + b"1" + b"]" * depth,
                                      b"\nk = " + b"{a=" * depth + b"1" + b"}" * depth,
                                      b"\n[" + b"a." * depth + b"a]\n"])
        else:  # a line of another seed's kind
            data[at:at] = rng.choice([b"\n0012,", b"\n\"0345\",\"", b"\nparticipants = [", b"\n[prizes]\n"])
    return bytes(data)


XML_TOKENS = [b"<", b">", b"</c>", b"<row>", b"</row>", b'<c t="s"><v>99999</v></c>', b'<c r="XFD1"><v>1</v></c>',
              b'<v>1e308</v>', b'<v>-0</v>', b"<si><t>", b"&amp;", b"&#0;", b"&unknown;", b'r="A0"',
              b'table:number-rows-repeated="100000000"', b'table:number-columns-repeated="100000000"',
              b'<table:table-row><table:table-cell><text:p>0012</text:p></table:table-cell></table:table-row>',
              b'<!DOCTYPE x [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>', b"\x00"]


def mutate_spreadsheet(data: bytes, rng: random.Random) -> bytes:
    """A spreadsheet with one of its XML parts mutated, zipped again; now and then its zip bytes instead."""
    if rng.random() < 0.2:
        return mutate(data, rng)
    with zipfile.ZipFile(io.BytesIO(data)) as source:
        parts = {info.filename: source.read(info) for info in source.infolist()}
    name = rng.choice([n for n in parts if n.endswith(".xml")])
    xml = bytearray(parts[name])
    for _ in range(rng.randint(1, 4)):
        at = rng.randint(0, len(xml))
        if rng.random() < 0.5:
            xml[at:at] = rng.choice(XML_TOKENS) * rng.choice([1, 1, 50, 5000])
        else:
            del xml[at:at + rng.randint(1, 200)]
    parts[name] = bytes(xml)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for part_name, contents in parts.items():
            target.writestr(part_name, contents)
    return out.getvalue()


def seeds(examples: str):
    with open(os.path.join(examples, "staff-party.draw.toml"), "rb") as f:
        event = f.read()
    with open(os.path.join(examples, "staff.csv"), "rb") as f:
        staff = f.read()
    inline = (b'organisation = "X"\nnumber_width = 4\nparticipants = ["12", "0345", "0678", "A017"]\n'
              b'[[prizes]]\nname = "A"\ncount = 2\n')
    gbk = staff.decode("utf-8-sig").encode("gbk", errors="replace")
    header = "序号,姓名,部门,工号\r\n1,王芳,研发,0012\r\n2,李强,财务,0345\r\n3,,行政,A017\r\n".encode()
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    sheets = []
    for name in ("staff-sheets.xlsx", "staff-sheets.ods"):
        with open(os.path.join(data, name), "rb") as f:
            sheets.append(f.read())
    return [event, inline], [staff, gbk, header], sheets


MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def workbook(sheet: str, strings: str | None = None) -> bytes:
    """An .xlsx of one sheet (its sheetData's rows) and the shared strings given."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr("xl/workbook.xml", f'<workbook {MAIN} xmlns:r="http://schemas.openxmlformats.org/'
                      'officeDocument/2006/relationships"><sheets><sheet name="名单" sheetId="1" r:id="rId1"/>'
                      "</sheets></workbook>")
        book.writestr("xl/_rels/workbook.xml.rels",
                      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                      '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="http://schemas.'
                      'openxmlformats.org/officeDocument/2006/relationships/worksheet"/></Relationships>')
        if strings is not None:
            book.writestr("xl/sharedStrings.xml", f"<sst {MAIN}>{strings}</sst>")
        book.writestr("xl/worksheets/sheet1.xml", f"<worksheet {MAIN}>{sheet}</worksheet>")
    return out.getvalue()


def ods(table: str) -> bytes:
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
        book.writestr("content.xml", '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:'
                      'xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>'
                      f'<office:spreadsheet><table:table table:name="名单">{table}</table:table>'
                      "</office:spreadsheet></office:body></office:document-content>")
    return out.getvalue()


def hostile_sheets() -> list[tuple[str, bytes]]:
    cell = '<c r="A{0}" t="inlineStr"><is><t>{0:06d}</t></is></c>'
    return [
        ("an inline string nested 60,000 deep", workbook(
            '<sheetData><row r="1"><c r="A1" t="inlineStr"><is>' + "<r>" * 60000 + "<t>0012</t>" +
            "</r>" * 60000 + "</is></c></row></sheetData>")),
        ("300,000 rows, each with a cell in column IV", workbook(
            "<sheetData>" + "".join(f'<row r="{n}">{cell.format(n)}<c r="IV{n}" t="inlineStr"><is><t>x</t>'
                                    "</is></c></row>" for n in range(1, 300001)) + "</sheetData>")),
        ("60 million empty shared strings", workbook(
            '<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData>', "<si/>" * 60_000_000)),
        ("a million shared strings, each a participant", workbook(
            "<sheetData>" + "".join(f'<row r="{n}"><c r="A{n}" t="s"><v>{n - 1}</v></c></row>'
                                    for n in range(1, 1_000_001)) + "</sheetData>",
            "".join(f"<si><t>{n:07d}</t></si>" for n in range(1_000_000)))),
        ("a claimed size of a whole sheet, rows far apart", workbook(
            '<dimension ref="A1:XFD1048576"/><sheetData>' + cell.format(1).join(['<row r="1">', "</row>"]) +
            cell.format(1048576).join(['<row r="1048576">', "</row>"]) + "</sheetData>")),
        ("a row of text repeated a billion times, a cell 16,384 times", ods(
            '<table:table-row table:number-rows-repeated="1000000000"><table:table-cell '
            'table:number-columns-repeated="16384"><text:p>0012</text:p></table:table-cell></table:table-row>')),
    ]


SANITIZED = bool(os.environ.get("PRIZE_DRAW_SANITIZED"))
HOSTILE_SECONDS = 60 if SANITIZED else 10


def run_hostile(program: str, name: str, sheet: bytes) -> str | None:
    """One spreadsheet through --check: status 0 or 2 in time, and at most 300 MB at its peak."""
    folder = tempfile.mkdtemp(prefix="prize-draw-fuzz-")
    with open(os.path.join(folder, "event.draw.toml"), "wb") as f:
        f.write(b'organisation = "X"\nparticipants = "staff.xlsx"\n[[prizes]]\nname = "A"\ncount = 1\n')
    with open(os.path.join(folder, "staff.xlsx"), "wb") as f:
        f.write(sheet)
    command = [program, "--check", os.path.join(folder, "event.draw.toml")]
    # Measured from a small interpreter of its own: a child forked from this one, which holds every sheet,
    # would count this one's memory as its own.
    measure = ("import resource, subprocess, sys\n"
               f"try:\n    status = subprocess.run(sys.argv[1:], capture_output=True, timeout={HOSTILE_SECONDS}).returncode\n"
               "except subprocess.TimeoutExpired:\n    status = 'none'\n"
               "print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    said = subprocess.run([sys.executable, "-c", measure] + command, capture_output=True, text=True).stdout.split()
    status, peak = said[0] if said else "none", int(said[-1]) / 1024 if said else 0  # MB
    if status not in ("0", "2"):
        fault = f"no answer within {HOSTILE_SECONDS} s" if status == "none" else f"status {status}"
    elif peak > 300 and not SANITIZED:
        fault = f"a peak of {peak:.0f} MB"
    else:
        shutil.rmtree(folder)
        return None
    return f"{name}: {fault}; the files are in {folder}: {' '.join(command)}"


def run_case(program: str, case: int, seed: int, events, lists, sheets) -> tuple[int, str | None]:
    rng = random.Random(seed * 1_000_003 + case)
    event = rng.choice(events)
    if rng.random() < 0.3:
        staff = mutate_spreadsheet(rng.choice(sheets), rng)
        event = event.replace(b"\n[[prizes]]", b'\nsheet = "\xe5\x90\x8d\xe5\x8d\x95"\n[[prizes]]', 1)  # 名单
    else:
        staff = rng.choice(lists)
        if rng.random() < 0.6:
            staff = mutate(staff, rng)
    if rng.random() < 0.6:
        event = mutate(event, rng)
    folder = tempfile.mkdtemp(prefix="prize-draw-fuzz-")
    with open(os.path.join(folder, "event.draw.toml"), "wb") as f:
        f.write(event)
    with open(os.path.join(folder, "staff.csv"), "wb") as f:
        f.write(staff)
    command = [program, "--check", os.path.join(folder, "event.draw.toml")]
    try:
        done = subprocess.run(command, capture_output=True, timeout=10)
        said = done.stderr.decode("utf-8", "replace")
        if done.returncode not in (0, 2):
            fault = f"status {done.returncode}"
        elif "Sanitizer" in said or "runtime error:" in said:
            fault = "a sanitizer spoke"
        else:
            shutil.rmtree(folder)
            return done.returncode, None
    except subprocess.TimeoutExpired:
        fault = "no answer within 10 s"
    return -1, f"case {case} (seed {seed}): {fault}; the files are in {folder}: {' '.join(command)}"


def main() -> int:
    program, examples, cases = sys.argv[1], sys.argv[2], int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    events, lists, sheets = seeds(examples)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda c: run_case(program, c, seed, events, lists, sheets), range(cases)))
    faults = [fault for _, fault in results if fault]
    hostile = hostile_sheets()
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:  # peaks measured, not crowded
        faults += [f for f in pool.map(lambda each: run_hostile(program, *each), hostile) if f]
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    drawable = sum(1 for status, _ in results if status == 0)
    print(f"{cases} passed, 0 failed: mutated event and participants files, each status 0 or 2 "
          f"({drawable} could be drawn, {cases - drawable} were refused), no sanitizer spoke; "
          f"{len(hostile)} hostile spreadsheets, each ended within {HOSTILE_SECONDS} s"
          + ("" if SANITIZED else " and 300 MB"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
