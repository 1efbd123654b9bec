#!/usr/bin/env python3
"""Checks the results of a checkable prize draw without the program: the whole schedule, every winner
recomputed from the event file, the seed revealed in the results and the audience's digits, each row's prize
and name, and the receipt. Python 3.11's standard library only.

Usage: verify-draw.py EVENT.draw.toml RESULTS   (.csv, .xlsx or .ods; status 0: it holds; 2: it does not, and why)

The scheme is in docs/checkable-draw.md; prize-draw --verify and tools/verify-draw.html say the same as this.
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
NAME_COLUMNS = {"姓名", "名字", "员工姓名", "职工姓名", "name", "fullname"}
STAFF_NUMBER = re.compile(r"^[0-9A-Za-z]+$")
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELATIONS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"

FINGERPRINT, COMMITMENT, DIGITS, SEED, ABANDONED, RECEIPT = "活动指纹", "承诺值", "观众数字", "种子", "放弃的抽奖", "收据"
SEED_LATER = "抽奖结束后公布"
ABSENT = "未到场"
ASK_AGAIN = "请用程序保存的原文件核对；要用电子表格另存，先把这一列设为“文本”再导出，或另存为 .xlsx、.ods"


class Refused(Exception):
    """The results do not hold; the message says why."""


def column_key(name: str) -> str:
    return unicodedata.normalize("NFKC", name).lower().replace(" ", "").replace("_", "").replace(".", "")


def xlsx_rows(data: bytes, sheet_name: str | None) -> list[list[str]]:
    """The rows of a sheet of an .xlsx, cells as text; numbers in a "0000" format padded as shown."""
    book = zipfile.ZipFile(io.BytesIO(data))
    shared = []
    if "xl/sharedStrings.xml" in book.namelist():
        for si in ET.fromstring(book.read("xl/sharedStrings.xml")).iter(MAIN + "si"):
            phonetic = {id(x) for r in si.iter(MAIN + "rPh") for x in r.iter()}
            shared.append("".join(t.text or "" for t in si.iter(MAIN + "t") if id(t) not in phonetic))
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
    sheet = next(s for s in workbook.iter(MAIN + "sheet") if sheet_name in (None, s.get("name")))
    target = targets[sheet.get(RELATIONS)]
    target = target[1:] if target.startswith("/") else "xl/" + target
    rows = []
    for row in ET.fromstring(book.read(target)).iter(MAIN + "row"):
        cells = {}
        for c in row.iter(MAIN + "c"):
            column = 0
            for letter in re.match(r"[A-Z]*", c.get("r", ""))[0] or "A":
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
                style = int(c.get("s", 0))
                pad = zeros[style] if style < len(zeros) else 0
                text = text.rjust(pad, "0") if not text.startswith("-") else text
            else:
                text = v.text if v is not None and v.text else ""
            cells[column - 1] = text
        rows.append([cells.get(i, "") for i in range(max(cells) + 1)] if cells else [])
    return rows


def ods_text(cell) -> str:
    """The text a cell of an .ods shows: its paragraphs, <text:s/> as the spaces it stands for."""
    def inline(element) -> str:
        text = element.text or ""
        for child in element:
            if child.tag == TEXT + "s":
                text += " " * int(child.get(TEXT + "c", "1"))
            elif child.tag == TEXT + "tab":
                text += "\t"
            elif child.tag == TEXT + "line-break":
                text += "\n"
            else:
                text += inline(child)
            text += child.tail or ""
        return text
    return "\n".join(inline(p) for p in cell.iter(TEXT + "p"))


def ods_rows(data: bytes, sheet_name: str | None) -> list[list[str]]:
    content = ET.fromstring(zipfile.ZipFile(io.BytesIO(data)).read("content.xml"))
    tables = list(content.iter(TABLE + "table"))
    table = next(t for t in tables if sheet_name in (None, t.get(TABLE + "name")))
    rows = []
    for row in table.iter(TABLE + "table-row"):
        cells = []
        for cell in row:
            if cell.tag not in (TABLE + "table-cell", TABLE + "covered-table-cell"):
                continue
            cells += [ods_text(cell)] * int(cell.get(TABLE + "number-columns-repeated", "1"))
        while cells and not cells[-1]:
            cells.pop()
        rows += [cells] * (int(row.get(TABLE + "number-rows-repeated", "1")) if cells else 1)
    return rows


def text_of(data: bytes) -> str:
    """A file of text: UTF-8 (a byte-order mark allowed) or, failing that, GBK as Chinese Windows writes it."""
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gb18030")


def csv_records(text: str) -> list[str]:
    """The records of CSV text, as the program splits them: at line breaks outside quotes (a cell of several
    lines is quoted); a quote opens a quoted field only at the field's start."""
    records, start, quoted, field_start, i = [], 0, False, True, 0
    while i < len(text):
        ch = text[i]
        if quoted:
            if ch == '"' and text[i + 1:i + 2] == '"':
                i += 1
            elif ch == '"':
                quoted = False
        elif ch == "\n":
            records.append(text[start:i])
            start, field_start = i + 1, True
        elif ch in ",\t":
            field_start = True
        elif ch == '"' and field_start:
            quoted, field_start = True, False
        elif ch != " ":
            field_start = False
        i += 1
    records.append(text[start:])
    return records


def participant_rows(data: bytes) -> list[list[str]]:
    """The rows of a participants file of text, as the program reads it."""
    text = text_of(data)
    if not data.startswith(b"\xef\xbb\xbf"):
        # GBK bytes that happen to be UTF-8 read as anything but Chinese: the program judges the whole file;
        # here, a file of no CJK at all and some non-ASCII is taken as GBK.
        if any(ord(ch) > 0x7F for ch in text) and not any("\u2e80" <= ch <= "\u9fff" for ch in text):
            text = data.decode("gb18030")
    rows = []
    for line in csv_records(text):
        line = line.rstrip("\r")
        if not line.strip():
            continue
        separator = "\t" if "\t" in line else ","
        fields = [field.strip() for field in next(csv.reader([line], delimiter=separator))]
        if any(fields):  # ",,," is a blank line too
            rows.append(fields)
    return rows


def spreadsheet_rows(data: bytes, sheet: str | None) -> list[list[str]] | None:
    if not data.startswith(b"PK\x03\x04"):
        return None
    names = zipfile.ZipFile(io.BytesIO(data)).namelist()
    return ods_rows(data, sheet) if "content.xml" in names else xlsx_rows(data, sheet)


def participants_of(event_path: str, event: dict) -> list[tuple[str, str]]:
    """The participants, staff number and name, in the file's order."""
    listed = event["participants"]
    width = event.get("number_width", 0)
    if isinstance(listed, list):
        return [(n.rjust(width, "0") if STAFF_NUMBER.match(n) else n, "") for n in listed]
    path = listed if os.path.isabs(listed) else os.path.join(os.path.dirname(event_path), listed)
    data = open(path, "rb").read()
    rows = spreadsheet_rows(data, event.get("sheet"))
    if rows is None:
        rows = participant_rows(data)
    else:
        rows = [[cell.strip() for cell in r] for r in rows if any(cell.strip() for cell in r)]
    number_column, name_column = 0, 1
    # Up to ten rows above the header (a title, a note) are no participants; without a header under them,
    # the list is not read.
    for at, row in enumerate(rows[:11]):
        header = [column_key(cell) for cell in row]
        first = row[0].strip() if row else ""
        if any(key in NUMBER_COLUMNS for key in header):
            number_column = next(i for i, key in enumerate(header) if key in NUMBER_COLUMNS)
            name_column = next((i for i, key in enumerate(header) if key in NAME_COLUMNS), -1)
            rows = rows[at + 1:]
            break
        if STAFF_NUMBER.match(first) or STAFF_NUMBER.match(unicodedata.normalize("NFKC", first)):
            if at > 0:
                raise ValueError("the first row is neither a staff number nor a header")
            break
    else:
        raise ValueError("no header within the first rows")
    people = []
    for row in rows:
        number = row[number_column].strip() if number_column < len(row) else ""
        half = unicodedata.normalize("NFKC", number)
        number = half if STAFF_NUMBER.match(half) else number
        number = number.rjust(width, "0") if STAFF_NUMBER.match(number) else number
        people.append((number, row[name_column] if 0 <= name_column < len(row) else ""))
    return people


def schedule_of(event: dict) -> tuple[list[str], list[int]]:
    """The prize at every winning position, and how many a stop there draws at once."""
    prizes, together = [], []
    for prize in event["prizes"]:
        count, per_stop = prize.get("count", 1), prize.get("per_stop", 1)
        prizes += [prize["name"]] * count
        together += [min(per_stop, count - i) for i in range(count)]
    return prizes, together


def fingerprint(people: list[tuple[str, str]], prizes: list[str], version: int = 2) -> str:
    text = f"prize-draw fingerprint {version}\nparticipants {len(people)}\n"
    text += "".join((f"{number}\t{name}\n" if version >= 2 else f"{number}\n") for number, name in people)
    text += f"schedule {len(prizes)}\n" + "".join(f"{i + 1}\t{p}\n" for i, p in enumerate(prizes))
    return hashlib.sha256(text.encode()).hexdigest()


def sample_index(value_at, size: int) -> int:
    """The first of value_at(0), value_at(1), ... below 2^64 - (2^64 mod size), modulo size."""
    limit = 2 ** 64 - (2 ** 64 % size)
    retry = 0
    while (value := value_at(retry)) >= limit:
        retry += 1
    return value % size


def winner_index(seed: bytes, fp: str, digits: str, position: int, attempt: int, size: int) -> int:
    def value_at(retry: int) -> int:
        message = f"{fp}\n{digits}\n{position}\n{attempt}\n{retry}".encode()
        return int.from_bytes(hmac.new(seed, message, hashlib.sha256).digest()[:8], "big")
    return sample_index(value_at, size)


def receipt(fp: str, commitment: str, digits: str, seed_hex: str, rows, abandoned: list[str]) -> str:
    text = f"prize-draw receipt 1\nfingerprint {fp}\ncommitment {commitment}\ndigits {digits}\nseed {seed_hex}\n"
    text += "".join(f"{r['position']}\t{r['number']}\t{'absent' if r['absent'] else 'won'}\n" for r in rows)
    text += "".join(f"abandoned {a}\n" for a in abandoned)
    digest = hashlib.sha256(text.encode()).hexdigest()[:16]
    return " ".join(digest[i:i + 4] for i in range(0, 16, 4))


def lost_zeros(shown: str, real: str) -> bool:
    return shown != real and shown != "" and real.endswith(shown) and set(real[:len(real) - len(shown)]) == {"0"}


def results_rows(data: bytes) -> list[list[str]]:
    rows = spreadsheet_rows(data, None)
    if rows is None:
        rows = list(csv.reader(io.StringIO(text_of(data).replace("\r\n", "\n"))))
    return [row for row in rows if "".join(row).strip()]


def walk(people, prizes, together, table, seed, fp, digits):
    """Every position of the schedule in the order the program draws it; the positions of the absent, or
    Refused with what differs (and whether a winner did)."""
    names = dict(people)
    pool = [number for number, _ in people]
    attempts, absences, at = {}, [], 0

    def check(row):
        position = row["position"]
        attempt = attempts.get(position, 0)
        attempts[position] = attempt + 1
        prize = prizes[position - 1]
        if row["prize"] != prize:
            raise Refused(f"序号 {position} 的奖项应是“{prize}”，结果里是“{row['prize']}”")
        # A staff number that is nobody's, but somebody's with zeros before it, lost them in a spreadsheet.
        if row["number"] not in names:
            for padded in ("0" * n + row["number"] for n in range(1, 33 - len(row["number"]))):
                if padded in names:
                    raise Refused(f"工号 {row['number']} 不在参与者名单里，名单里有 {padded}：电子表格去掉了工号前面的 0。"
                                  + ASK_AGAIN)
        index = winner_index(seed, fp, digits, position, attempt, len(pool))
        winner = pool[index]
        if row["number"] != winner:
            said = f"序号 {position} 的获奖者应是 {winner}，结果里是 {row['number']}"
            if lost_zeros(row["number"], winner):
                said += "：电子表格去掉了工号前面的 0。" + ASK_AGAIN
            raise Refused(said, True)
        if row["name"] != names[winner]:
            raise Refused(f"序号 {position} 的获奖者 {winner} 应是“{names[winner]}”，结果里是“{row['name']}”")
        pool.pop(index)
        if row["absent"]:
            absences.append(position)

    def out_of_turn(expected):
        return Refused(f"序号 {table[at]['position']} 不在这场活动的顺序里：这里应是{expected}")

    def missing(position):
        return Refused(f"结果缺了序号 {position} 起的获奖记录：可验证抽奖的结果须有整个抽奖顺序")

    position = 1
    while position <= len(prizes):
        size = min(together[position - 1], len(pool))
        if size == 0:
            raise missing(position)
        pending = []
        for j in range(size):
            if at >= len(table):
                raise missing(position + j)
            if table[at]["position"] != position + j:
                raise out_of_turn(f"序号 {position + j}")
            check(table[at])
            if table[at]["absent"]:
                pending.append(table[at])
            at += 1
        position += size
        while pending:
            due = [str(row["position"]) for row in pending]
            if at >= len(table):
                raise Refused(f"序号 {due[0]} 标为未到场，后面却没有重抽")
            redrawn = next((row for row in pending if row["position"] == table[at]["position"]), None)
            if redrawn is None:
                raise out_of_turn(f"未到场的序号 {'、'.join(due)} 的重抽")
            pending.remove(redrawn)
            check(table[at])
            if table[at]["absent"]:
                pending.append(table[at])
            at += 1
    if at < len(table):
        raise out_of_turn("结果的末尾")
    return absences


def verify(event_path: str, results_path: str) -> str:
    """What holds, to print; Refused where anything does not."""
    with open(event_path, "rb") as f:
        event = tomllib.load(f)
    people = participants_of(event_path, event)
    prizes, together = schedule_of(event)
    try:
        rows = results_rows(open(results_path, "rb").read())
    except (OSError, UnicodeDecodeError, zipfile.BadZipFile, ET.ParseError, KeyError, StopIteration, ValueError):
        rows = []
    if not rows:
        raise Refused("结果文件读不了：它应是程序保存的 .csv 或 .xlsx，或电子表格另存的 .xlsx、.ods、.csv")
    header = rows[0]
    if any(name not in header for name in ("序号", "奖项", "工号", "姓名", "备注")):
        raise Refused("结果文件没有“序号”“奖项”“工号”“姓名”“备注”这几列")
    columns = [header.index(name) for name in ("序号", "奖项", "工号", "姓名", "备注")]
    cell = lambda row, i: row[i] if i < len(row) else ""
    table, at = [], 1
    while at < len(rows) and cell(rows[at], 0) != FINGERPRINT:
        row = rows[at]
        if not re.fullmatch(r"[+-]?[0-9]+", cell(row, columns[0])):
            raise Refused(f"“{cell(row, columns[0])}”不是获奖记录的序号")
        table.append({"position": int(cell(row, columns[0])), "prize": cell(row, columns[1]),
                      "number": cell(row, columns[2]), "name": cell(row, columns[3]),
                      "absent": ABSENT in cell(row, columns[4])})
        at += 1
    trailer, abandoned = {}, []
    for row in rows[at:]:
        key, value = cell(row, 0), cell(row, 1)
        if key == ABANDONED:
            abandoned.append(value)
        elif key in (FINGERPRINT, COMMITMENT, DIGITS, SEED, RECEIPT) and key not in trailer and not "".join(row[2:]):
            trailer[key] = value
        else:
            raise Refused(f"结果的附加信息之后还有别的内容：“{','.join(row)}”")

    if FINGERPRINT not in trailer:
        raise Refused("结果文件里没有活动指纹：它不是可验证抽奖的结果")
    fp, version = trailer[FINGERPRINT], 2
    if fp != fingerprint(people, prizes):
        if fp != fingerprint(people, prizes, 1):
            raise Refused(f"活动文件与结果不符：结果的活动指纹是 {fp}，这个活动文件的是 {fingerprint(people, prizes)}")
        version = 1
    seed_hex = trailer.get(SEED, "")
    if seed_hex == SEED_LATER:
        raise Refused("结果里还没有公布种子：请用抽奖结束后保存的结果")
    if not re.fullmatch(r"[0-9a-f]{64}", seed_hex):
        raise Refused("结果里的种子不是 64 位十六进制数")
    seed = bytes.fromhex(seed_hex)
    commitment = trailer.get(COMMITMENT, "")
    if hashlib.sha256(seed).hexdigest() != commitment:
        raise Refused("种子与承诺值不符：这不是抽奖前公布的那个种子")
    digits = trailer.get(DIGITS, "")
    if not re.fullmatch(r"[0-9]{6,64}", digits):
        raise Refused(f"观众数字“{digits}”不是 6 到 64 位数字")

    def holds(with_digits):
        try:
            walk(people, prizes, together, table, seed, fp, with_digits)
            return True
        except Refused:
            return False

    try:
        absences = walk(people, prizes, together, table, seed, fp, digits)
    except Refused as refused:
        # A spreadsheet that took the digits for a number dropped the zeros they began with.
        winner_differs = len(refused.args) > 1
        for padded in ("0" * n + digits for n in range(1, 65 - len(digits))):
            if winner_differs and holds(padded):
                raise Refused(f"电子表格去掉了观众数字前面的 0（应是 {padded}，结果里是 {digits}）。" + ASK_AGAIN)
        raise Refused(refused.args[0]) from None

    summed = receipt(fp, commitment, digits, seed_hex, table, abandoned)
    given = trailer.get(RECEIPT, "")
    if version >= 2 and not given:
        raise Refused("结果里没有收据")
    if given and given != summed:
        raise Refused(f"结果里的收据是 {given}，按结果算出的是 {summed}：获奖记录或附加信息被改过")

    said = [f"核对无误：{len(table)} 行获奖记录，整个抽奖顺序，都由公布的种子、观众数字和这个活动文件得出；"
            "奖项、工号、姓名都与活动文件相符。",
            f"活动指纹：{fp}", f"承诺值：{commitment}", f"观众数字：{digits}",
            f"未到场：{len(absences)} 人次（序号 {'、'.join(map(str, absences))}）" if absences else "未到场：无",
            f"放弃的抽奖：{len(abandoned)} 次：{'；'.join(abandoned)}" if abandoned else "放弃的抽奖：无",
            f"收据：{summed}" if version >= 2 else "（这份结果用第 1 版活动指纹，只含工号，不含姓名，也没有收据。）"]
    said.append("请把活动指纹、承诺值与抽奖前公布的比对，观众数字与现场报出的比对，收据与抽奖结束时屏幕上的比对，"
                "未到场的人次与现场所见比对。")
    return "\n".join(said)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    try:
        print(verify(sys.argv[1], sys.argv[2]))
        return 0
    except Refused as refused:
        print("核对不通过：" + refused.args[0])
    except (OSError, KeyError, ValueError, IndexError, StopIteration, TypeError, UnicodeDecodeError,
            tomllib.TOMLDecodeError, zipfile.BadZipFile, ET.ParseError) as error:
        # A file that is not what it should be: said, not a traceback.
        print(f"核对不通过：活动文件或参与者文件读不了（{type(error).__name__}: {error}）")
    return 2


if __name__ == "__main__":
    sys.exit(main())
