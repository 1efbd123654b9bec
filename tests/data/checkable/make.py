#!/usr/bin/env python3
"""Makes this folder's corpus of checkable draws' results, for tests/checkable/verifiers.py: an honest draw
as the program saved it, the same saved back by LibreOffice and by a spreadsheet on Chinese Windows, and each
kind of tampering a sceptic would try; cases.txt says what every verifier must say of each.

Usage: make.py FOLDER STEM   (FOLDER: honest draws that tst_checkable wrote, with CHECKABLE_CORPUS=FOLDER;
                              STEM: the one to use, a draw of several prizes, several at a stop, with absences,
                              an abandoned draw and digits that begin with a zero. Needs LibreOffice: soffice.)
Run by hand; its output is kept in the repository.
"""

import csv
import importlib.util
import io
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("verify_draw", os.path.join(HERE, "../../../tools/verify-draw.py"))
verify_draw = importlib.util.module_from_spec(spec)
spec.loader.exec_module(verify_draw)


def rows_of(path):
    return list(csv.reader(io.StringIO(open(path, encoding="utf-8-sig").read())))


def write_rows(path, rows):
    """As the program writes CSV: a byte-order mark, CR LF, quotes where needed."""
    out = io.StringIO()
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    open(path, "w", encoding="utf-8-sig", newline="").write(out.getvalue())


def key_row(rows, key):
    return next(i for i, row in enumerate(rows) if row and row[0] == key)


def soffice(source, kind, into, filter_options=None, infilter=None):
    command = ["soffice", "--headless", "--norestore"]
    if infilter:
        command.append(f"--infilter={infilter}")
    command += ["--convert-to", kind + (":" + filter_options if filter_options else ""), "--outdir", into, source]
    subprocess.run(command, check=True, capture_output=True)
    return os.path.join(into, os.path.splitext(os.path.basename(source))[0] + "." + kind)


def main():
    folder, stem = sys.argv[1], sys.argv[2]
    event, staff, results = "分批.draw.toml", "分批名单.csv", "分批结果.csv"
    toml = open(os.path.join(folder, stem + ".draw.toml"), encoding="utf-8").read()
    open(os.path.join(HERE, event), "w", encoding="utf-8").write(toml.replace(stem + "-staff.csv", staff))
    shutil.copy(os.path.join(folder, stem + "-staff.csv"), os.path.join(HERE, staff))
    shutil.copy(os.path.join(folder, stem + "-results.csv"), os.path.join(HERE, results))
    shutil.copy(os.path.join(folder, stem + "-results.xlsx"), os.path.join(HERE, "分批结果.xlsx"))
    cases = [
        "# Results the program saved after a whole event run by hand, with one absent winner redrawn (version 1",
        "# of the fingerprint, before names and receipts).",
        "年会.draw.toml 结果.csv ok 核对无误：5 行获奖记录",
        "年会.draw.toml staff.csv refused 核对不通过：结果文件没有“序号”“奖项”“工号”“姓名”“备注”这几列",
        "# A draw of three prizes, several at a stop, six absences, a draw left before, digits beginning with 0:",
        "# as the program saved it, and as spreadsheets save it back.",
        f"{event} {results} ok 未到场：6 人次",
        f"{event} 分批结果.xlsx ok 放弃的抽奖：1 次",
        "# The same event run in the real window under openbox in full screen: three winners, one absent, a clean",
        "# exit; started again, to the end with absences; killed, resumed, saved (窗口结果.csv, kept as it is).",
        f"{event} 窗口结果.csv ok 收据：6350 e67b 1f28 7a64",
    ]

    with tempfile.TemporaryDirectory() as work:
        xlsx = os.path.join(work, "book.xlsx")
        shutil.copy(os.path.join(HERE, "分批结果.xlsx"), xlsx)
        for kind, name, options in (("xlsx", "另存-LibreOffice.xlsx", None), ("ods", "另存-LibreOffice.ods", None),
                                    ("csv", "另存-LibreOffice.csv", "Text - txt - csv (StarCalc):44,34,76,1")):
            out = os.path.join(work, kind)
            os.makedirs(out)
            shutil.move(soffice(xlsx, kind, out, options), os.path.join(HERE, name))
            cases.append(f"{event} {name} ok 核对无误")
        # A CSV opened in a spreadsheet as it comes, and saved back: the staff numbers lose their zeros.
        out = os.path.join(work, "csv-again")
        os.makedirs(out)
        source = os.path.join(work, "results.csv")
        shutil.copy(os.path.join(HERE, results), source)
        shutil.move(soffice(source, "csv", out, "Text - txt - csv (StarCalc):44,34,76,1", "CSV:44,34,76,1"),
                    os.path.join(HERE, "另存-丢了零.csv"))
        cases.append(f"{event} 另存-丢了零.csv refused 电子表格去掉了工号前面的 0")
    # As a spreadsheet on Chinese Windows saves CSV: GBK.
    text = open(os.path.join(HERE, results), encoding="utf-8-sig").read()
    open(os.path.join(HERE, "另存-GBK.csv"), "wb").write(text.encode("gb18030"))
    cases.append(f"{event} 另存-GBK.csv ok 核对无误")

    honest = rows_of(os.path.join(HERE, results))
    header, trailer_at = honest[0], key_row(honest, "活动指纹")
    body = [row for row in honest[1:trailer_at] if any(row)]
    number, name, prize, remark = (header.index(c) for c in ("工号", "姓名", "奖项", "备注"))

    def tampered(file, change, said):
        rows = [list(row) for row in honest]
        change(rows)
        write_rows(os.path.join(HERE, file), rows)
        cases.append(f"{event} {file} refused {said}")

    first_prize = [i for i, row in enumerate(honest) if len(row) > prize and row[prize] == "一等奖"]
    last_row = trailer_at - 2  # the empty row stands before the trailer
    tampered("改-少了最后一行.csv", lambda rows: rows.pop(last_row), "结果缺了序号 15 起的获奖记录")
    tampered("改-删了一等奖.csv", lambda rows: [rows.pop(i) for i in reversed(first_prize)],
             "结果缺了序号 11 起的获奖记录")
    tampered("改-奖项.csv", lambda rows: rows[1].__setitem__(prize, "一等奖"), "序号 1 的奖项应是“纪念奖”，结果里是“一等奖”")
    tampered("改-姓名.csv", lambda rows: rows[2].__setitem__(name, "张三"), "应是“员工")
    tampered("改-结尾多一行.csv", lambda rows: rows.append(["16", "一等奖", "0001", "员工1"]), "结果的附加信息之后还有别的内容")
    tampered("改-删了放弃的抽奖.csv", lambda rows: rows.pop(key_row(rows, "放弃的抽奖")), "结果里的收据是")
    tampered("改-删了收据.csv", lambda rows: rows.pop(key_row(rows, "收据")), "结果里没有收据")
    tampered("改-种子.csv", lambda rows: rows[key_row(rows, "种子")].__setitem__(1, "0" * 64), "种子与承诺值不符")
    tampered("改-承诺值.csv", lambda rows: rows[key_row(rows, "承诺值")].__setitem__(1, "f" * 64), "种子与承诺值不符")
    tampered("改-观众数字丢了零.csv", lambda rows: rows[key_row(rows, "观众数字")].__setitem__(1, "684073"),
             "电子表格去掉了观众数字前面的 0（应是 00684073，结果里是 684073）")
    absent = next(i for i, row in enumerate(honest) if len(row) > remark and "未到场" in row[remark])
    tampered("改-去掉未到场.csv", lambda rows: rows[absent].__setitem__(remark, ""), "不在这场活动的顺序里")

    # Another winner of the first prize: the last one, swapped for somebody never drawn.
    people = verify_draw.participants_of(os.path.join(HERE, event), verify_draw.tomllib.load(open(os.path.join(HERE, event), "rb")))
    drawn = {row[number] for row in body}
    other = next(p for p in people if p[0] not in drawn)

    def swap_first_prize(rows):
        rows[first_prize[-1]][number], rows[first_prize[-1]][name] = other
    tampered("改-一等奖得主.csv", swap_first_prize, f"序号 15 的获奖者应是 {honest[first_prize[-1]][number]}，结果里是 {other[0]}")

    # Other digits, every winner recomputed from the revealed seed: only the receipt left as it was tells.
    def other_digits(rows):
        event_dict = verify_draw.tomllib.load(open(os.path.join(HERE, event), "rb"))
        prizes, _ = verify_draw.schedule_of(event_dict)
        seed = bytes.fromhex(rows[key_row(rows, "种子")][1])
        fp = rows[key_row(rows, "活动指纹")][1]
        rows[key_row(rows, "观众数字")][1] = "12345678"
        pool, attempts, names = [p[0] for p in people], {}, dict(people)
        for row in rows[1:trailer_at]:
            if not any(row):
                continue
            position = int(row[0])
            index = verify_draw.winner_index(seed, fp, "12345678", position, attempts.get(position, 0), len(pool))
            attempts[position] = attempts.get(position, 0) + 1
            row[number] = pool.pop(index)
            row[name] = names[row[number]]
    tampered("改-观众数字.csv", other_digits, "结果里的收据是")

    def midway(rows):
        rows[key_row(rows, "种子")][1] = "抽奖结束后公布"
        rows.pop(key_row(rows, "收据"))
    tampered("中途保存.csv", midway, "结果里还没有公布种子")
    cases.append(f"年会.draw.toml {results} refused 活动文件与结果不符")
    open(os.path.join(HERE, "cases.txt"), "w", encoding="utf-8").write("\n".join(cases) + "\n")


if __name__ == "__main__":
    main()
