#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace stafflist {

// One row of a sheet: its number as the spreadsheet shows it (1-based) and its cells' text.
struct SheetRow {
    int row = 0;
    QStringList cells;
    bool hidden = false;  // hidden, or filtered out
    QList<int> unvalued;  // the 0-based columns of formulas saved without the value they give
    bool operator==(const SheetRow&) const = default;
};

// What a sheet is, beside its rows.
struct SheetInfo {
    QString name;
    int sheets = 1;      // in the file
    QStringList merged;  // its merged cells of more than one row, "B3:B5"
};

// The sheet read whole.
struct Sheet : SheetInfo {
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

// Gives take the rows of a sheet that have anything in them, one by one as they are read, each cell's text as
// the spreadsheet shows it: a staff number stored as a number in a cell formatted "0000" reads 0621, not 621.
// The sheet of that name, or the first where sheet is empty. Stops where take says to (true). Info has the
// sheet's name and the sheets met so far (all of them in an .xlsx) before the first row is taken, and the
// rest once all are. On failure, what to tell the operator, in Chinese.
using TakeRow = std::function<bool(const SheetRow&)>;
std::optional<QString> forEachSheetRow(const QByteArray& bytes, const QString& sheet, SheetInfo& info,
                                       const TakeRow& take);
// The same rows, at most maxRows of them, kept.
std::variant<Sheet, QString> readSpreadsheet(const QByteArray& bytes, const QString& sheet, int maxRows);

// A cell's name as the spreadsheet shows it: "B5" for column 1 (0-based) of row 5.
QString cellName(int column, int row);
// "B3:B5" as the rows it spans, 3 to 5; nothing for a range of one row.
std::optional<std::pair<int, int>> rowsSpanned(QStringView range);

}  // namespace stafflist
