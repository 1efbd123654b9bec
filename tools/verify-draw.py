#!/usr/bin/env python3
"""Checks the results of a checkable prize draw without the program: every winner recomputed from the event
file, the seed revealed in the results, and the audience's digits. Python's standard library only.

Usage: verify-draw.py EVENT.draw.toml RESULTS.csv   (status 0: it holds; 2: it does not, and why)

The scheme, in docs/checkable-draw.md:
  fingerprint = SHA-256 of "prize-draw fingerprint 1\\n", "participants N\\n", each staff number in the
                participants file's order and "\\n", "schedule M\\n", then "position\\tprize\\n" for each of
                the M winning positions (lower-case hex)
  commitment  = SHA-256 of the 32 bytes of the seed (lower-case hex)
  the winner at a position, at its attempt (0, then one more for each winner there voided as absent), among
  the N participants not drawn yet in the file's order: for retry 0, 1, ...: v = the first 8 bytes, big-
  endian, of HMAC-SHA256(seed, "fingerprint\\ndigits\\nposition\\nattempt\\nretry"); the first v below
  2^64 - (2^64 mod N) gives the participant at index v mod N.
"""

import csv
import hashlib
import hmac
import io
import os
import re
import sys
import tomllib
import unicodedata
import xml.etree.ElementTree as ET
import zipfile

NUMBER_COLUMNS = {"工号", "编号", "员工编号", "员工号", "职工号", "职工编号", "号码", "抽奖号", "number", "no", "id",
                  "staffnumber", "staffno", "staffid", "employeeid"}
STAFF_NUMBER = re.compile(r"^[0-9A-Za-z]+$")
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def column_key(name: str) -> str:
    return unicodedata.normalize("NFKC", name).lower().replace(" ", "").replace("_", "").replace(".", "")


def xlsx_rows(data: bytes, sheet_name: str | None) -> list[list[str]]:
    """The rows of a sheet of an .xlsx, cells as text; numbers in a "0000" format padded as shown."""
    book = zipfile.ZipFile(io.BytesIO(data))
    shared = []
    if "xl/sharedStrings.xml" in book.namelist():
        for si in ET.fromstring(book.read("xl/sharedStrings.xml")).iter(MAIN + "si"):
            shared.append("".join(t.text or "" for t in si.iter(MAIN + "t")
                                  if t not in [x for r in si.iter(MAIN + "rPh") for x in r.iter()]))
    zeros = []
    if "xl/styles.xml" in book.namelist():
        styles = ET.fromstring(book.read("xl/styles.xml"))
        formats = {1: 1}
        for fmt in styles.iter(MAIN + "numFmt"):
            code = fmt.get("formatCode", "")
            if code and set(code) == {"0"}:
                formats[int(fmt.get("numFmtId"))] = len(code)
        xfs = styles.find(MAIN + "cellXfs")
        zeros = [formats.get(int(xf.get("numFmtId", 0)), 0) for xf in (xfs if xfs is not None else [])]
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels}
    sheets = list(workbook.iter(MAIN + "sheet"))
    sheet = next(s for s in sheets if sheet_name in (None, s.get("name")))
    target = targets[sheet.get("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id")]
    target = target[1:] if target.startswith("/") else "xl/" + target
    rows = []
    for row in ET.fromstring(book.read(target)).iter(MAIN + "row"):
        cells = {}
        for c in row.iter(MAIN + "c"):
            letters = re.match(r"[A-Z]+", c.get("r", "A"))[0]
            column = 0
            for letter in letters:
                column = column * 26 + ord(letter) - 64
            v = c.find(MAIN + "v")
            kind = c.get("t", "n")
            if kind == "s":
                text = shared[int(v.text)]
            elif kind == "inlineStr":
                text = "".join(t.text or "" for t in c.iter(MAIN + "t"))
            elif kind == "n" and v is not None:
                number = float(v.text)
                text = str(int(number)) if number.is_integer() and abs(number) < 1e15 else repr(number)
                pad = zeros[int(c.get("s", 0))] if int(c.get("s", 0)) < len(zeros) else 0
                text = text.rjust(pad, "0") if not text.startswith("-") else text
            else:
                text = v.text if v is not None and v.text else ""
            cells[column - 1] = text
        rows.append([cells.get(i, "") for i in range(max(cells) + 1)] if cells else [])
    return rows


def text_rows(data: bytes) -> list[list[str]]:
    """The rows of a participants file of text: UTF-8 (a byte-order mark allowed) or, failing that, GBK."""
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    else:
        try:
            text = data.decode("utf-8")
            # GBK bytes that happen to be UTF-8 read as anything but Chinese: the program judges the whole
            # file; here, a file of no CJK at all and some non-ASCII is taken as GBK.
            if any(ord(ch) > 0x7F for ch in text) and not any("\u2e80" <= ch <= "\u9fff" for ch in text):
                text = data.decode("gb18030")
        except UnicodeDecodeError:
            text = data.decode("gb18030")
    rows = []
    for line in text.split("\n"):
        line = line.rstrip("\r")
        if not line.strip():
            continue
        separator = "\t" if "\t" in line else ","
        rows.append([field.strip() for field in next(csv.reader([line], delimiter=separator))])
    return rows


def participants_of(event_path: str, event: dict) -> list[str]:
    listed = event["participants"]
    width = event.get("number_width", 0)
    if isinstance(listed, list):
        return [n.rjust(width, "0") if STAFF_NUMBER.match(n) else n for n in listed]
    path = listed if os.path.isabs(listed) else os.path.join(os.path.dirname(event_path), listed)
    data = open(path, "rb").read()
    if data.startswith(b"PK\x03\x04"):
        rows = [r for r in xlsx_rows(data, event.get("sheet")) if any(cell.strip() for cell in r)]
    else:
        rows = text_rows(data)
    column = 0
    header = [column_key(cell) for cell in rows[0]]
    if any(key in NUMBER_COLUMNS for key in header):
        column = next(i for i, key in enumerate(header) if key in NUMBER_COLUMNS)
        rows = rows[1:]
    numbers = []
    for row in rows:
        number = row[column].strip() if column < len(row) else ""
        half = unicodedata.normalize("NFKC", number)
        number = half if STAFF_NUMBER.match(half) else number
        numbers.append(number.rjust(width, "0") if STAFF_NUMBER.match(number) else number)
    return numbers


def fingerprint(participants: list[str], schedule: list[str]) -> str:
    text = "prize-draw fingerprint 1\n" + f"participants {len(participants)}\n"
    text += "".join(p + "\n" for p in participants)
    text += f"schedule {len(schedule)}\n" + "".join(f"{i + 1}\t{s}\n" for i, s in enumerate(schedule))
    return hashlib.sha256(text.encode()).hexdigest()


def winner_index(seed: bytes, fp: str, digits: str, position: int, attempt: int, size: int) -> int:
    limit = 2 ** 64 - (2 ** 64 % size)
    retry = 0
    while True:
        message = f"{fp}\n{digits}\n{position}\n{attempt}\n{retry}".encode()
        value = int.from_bytes(hmac.new(seed, message, hashlib.sha256).digest()[:8], "big")
        if value < limit:
            return value % size
        retry += 1


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    event_path, results_path = sys.argv[1], sys.argv[2]
    with open(event_path, "rb") as f:
        event = tomllib.load(f)
    participants = participants_of(event_path, event)
    schedule = [prize["name"] for prize in event["prizes"] for _ in range(prize.get("count", 1))]
    data = open(results_path, "rb").read()
    if data.startswith(b"PK\x03\x04"):
        rows = xlsx_rows(data, None)
    else:
        rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"))))
    header, body = rows[0], rows[1:]
    blank = next((i for i, row in enumerate(body) if not any(cell.strip() for cell in row)), len(body))
    winners, trailer = body[:blank], {row[0]: row[1] for row in body[blank + 1:] if len(row) >= 2}
    fp = fingerprint(participants, schedule)
    if "活动指纹" not in trailer:
        print("核对不通过：结果文件里没有活动指纹：它不是可验证抽奖的结果")
        return 2
    if trailer.get("活动指纹") != fp:
        print(f"核对不通过：活动文件与结果不符：结果的活动指纹是 {trailer.get('活动指纹')}，这个活动文件的是 {fp}")
        return 2
    seed = bytes.fromhex(trailer.get("种子", "")) if re.fullmatch(r"[0-9a-f]{64}", trailer.get("种子", "")) else None
    if seed is None:
        print("核对不通过：结果里没有公布种子")
        return 2
    if hashlib.sha256(seed).hexdigest() != trailer.get("承诺值"):
        print("核对不通过：种子与承诺值不符：这不是抽奖前公布的那个种子")
        return 2
    digits = trailer.get("观众数字", "")
    position_column, number_column, remark_column = (header.index(name) for name in ("序号", "工号", "备注"))
    pool = list(participants)
    position, attempt = 1, 0
    for row in winners:
        if row[position_column] != str(position) or position > len(schedule):
            print(f"核对不通过：序号 {row[position_column]} 不在这场活动的顺序里")
            return 2
        expected = pool.pop(winner_index(seed, fp, digits, position, attempt, len(pool)))
        if row[number_column] != expected:
            print(f"核对不通过：序号 {position} 的获奖者应是 {expected}，结果里是 {row[number_column]}")
            return 2
        if "未到场" in row[remark_column]:
            attempt += 1
        else:
            position, attempt = position + 1, 0
    print(f"核对无误：{len(winners)} 行获奖记录都由公布的种子、观众数字 {digits} 和这个活动文件得出。")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (OSError, KeyError, ValueError, IndexError, StopIteration, TypeError, tomllib.TOMLDecodeError,
            zipfile.BadZipFile, ET.ParseError) as error:
        # A file that is not what it should be: said, not a traceback.
        print(f"核对不通过：活动文件或结果文件读不了（{type(error).__name__}: {error}）", file=sys.stderr)
        sys.exit(2)
