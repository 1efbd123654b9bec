#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace draw {

// One row of a sheet: its number as the spreadsheet shows it (1-based) and its cells' text.
struct SheetRow {
    int row = 0;
    QStringList cells;
    bool operator==(const SheetRow&) const = default;
};

// The sheet read, and how many the file has.
struct Sheet {
    QString name;
    int sheets = 1;
    QList<SheetRow> rows;
};

enum class SpreadsheetKind {
    None,  // not a spreadsheet's file: text, or anything else
    Xlsx,  // Office Open XML, as Excel, WPS and LibreOffice save .xlsx
    Ods,   // OpenDocument, LibreOffice's own .ods
    Xls,   // Excel's binary format before 2007, which is not read
    OtherZip,
};

// What kind of spreadsheet file the bytes are, by their contents (never by the file's name).
SpreadsheetKind spreadsheetKind(const QByteArray& bytes);

// The rows of a sheet that have anything in them, each cell's text as the spreadsheet shows it: a staff
// number stored as a number in a cell formatted "0000" reads 0621, not 621. The sheet of that name, or the
// first where sheet is empty. On failure, what to tell the operator, in Chinese.
std::variant<Sheet, QString> readSpreadsheet(const QByteArray& bytes, const QString& sheet, int maxRows);

}  // namespace draw
