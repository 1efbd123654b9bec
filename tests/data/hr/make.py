#!/usr/bin/python3
"""Makes the staff lists of tests/data/hr as HR makes them: with openpyxl, xlsxwriter and LibreOffice.

Run with Debian's python3 (python3-openpyxl, python3-xlsxwriter) and soffice; the files are kept in the
repository, so the tests need none of them.
"""
import os
import subprocess
import tempfile

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["工号", "姓名", "部门"]
PEOPLE = [("0012", "叶英", "财务部"), ("0345", "李强", "研发部"), ("0621", "王芳", "市场部"),
          ("0788", "赵敏", "行政部"), ("1024", "陈晨", "研发部")]


def path(name):
    return os.path.join(HERE, name)


def book(rows):
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "名单"
    for row in rows:
        sheet.append(list(row))
    return workbook, sheet


def soffice(source, kind, name):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["soffice", "--headless", "--convert-to", kind, "--outdir", out, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        made = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + kind.split(":")[0])
        os.replace(made, path(name))


# A remark typed with Alt+Enter, two lines in one cell; saved as CSV by LibreOffice (quoted, the break kept).
workbook, sheet = book([HEADER + ["备注"]] + [p + ("",) for p in PEOPLE])
sheet["D3"] = "素食\n坐第一排"
workbook.save(path("linebreaks.xlsx"))
soffice(path("linebreaks.xlsx"), 'csv:Text - txt - csv (StarCalc):44,34,76,1', "linebreaks.csv")

# Staff numbers 0011 to 1499 typed as numbers: the zeros lost, two, three and four digits left.
workbook, sheet = book([HEADER] + [(n, "员工%d" % n, "研发部") for n in range(11, 1500, 7)])
workbook.save(path("lost-zeros.xlsx"))

# A row hidden by hand, and a filter on 部门 that hides the 行政部.
workbook, sheet = book([HEADER] + PEOPLE)
sheet.row_dimensions[3].hidden = True
sheet.auto_filter.ref = "A1:C6"
sheet.auto_filter.add_filter_column(2, ["财务部", "研发部", "市场部"])
sheet.row_dimensions[5].hidden = True
workbook.save(path("hidden.xlsx"))
soffice(path("hidden.xlsx"), "ods", "hidden.ods")

# A department looked up by VLOOKUP that found nothing (#N/A), as Excel saves it with its value.
workbook = xlsxwriter.Workbook(path("errors.xlsx"))
sheet = workbook.add_worksheet("名单")
sheet.write_row(0, 0, HEADER)
for at, (number, name, department) in enumerate(PEOPLE, start=1):
    sheet.write_string(at, 0, number)
    sheet.write_string(at, 1, name)
    if at == 2:
        sheet.write_formula(at, 2, "=VLOOKUP(A3,部门!A:B,2,FALSE)", None, "#N/A")
    else:
        sheet.write_string(at, 2, department)
workbook.close()

# The staff number itself a failed formula.
workbook = xlsxwriter.Workbook(path("error-number.xlsx"))
sheet = workbook.add_worksheet("名单")
sheet.write_row(0, 0, HEADER)
sheet.write_row(1, 0, PEOPLE[0])
sheet.write_formula(2, 0, "=工号表!A3", None, "#REF!")
sheet.write_string(2, 1, "李强")
workbook.close()

# Formulas saved by a program that does not compute them (openpyxl): no value in the file.
workbook, sheet = book([HEADER] + [(n, name, "=UPPER(\"%s\")" % d) for n, name, d in PEOPLE])
workbook.save(path("formulas.xlsx"))
workbook, sheet = book([HEADER] + [("=TEXT(ROW(),\"0000\")", name, d) for n, name, d in PEOPLE])
workbook.save(path("formula-numbers.xlsx"))

# A title merged across the columns (harmless) and one department merged over three people.
workbook, sheet = book([("2027 年会 抽奖名单", None, None), HEADER] + PEOPLE)
sheet.merge_cells("A1:C1")
sheet.merge_cells("C4:C6")
workbook.save(path("merged.xlsx"))

# The list as HR sends it for the evening: a title merged over a row above the header, and staff numbers
# 0011 to 1499 typed as numbers, their zeros lost.
workbook, sheet = book([["2027 年会抽奖名单"], HEADER] +
                       [(n, "员工%d" % n, ("研发部", "市场部", "财务部")[n % 3]) for n in range(11, 1500, 7)])
sheet.merge_cells("A1:C1")
workbook.save(path("title-lost-zeros.xlsx"))
