/*
 * Turns the bytes of an .xlsx or .ods file into rows of cell text, or into a Chinese sentence for
 * the operator. spreadsheetKind judges the contents, and readSpreadsheet picks the path by its
 * answer. For .xlsx, workbook gives the sheets' names and parts, then xlsxRows loads the shared
 * strings and cell formats before it walks the sheet, as cells refer to both by index. For .ods,
 * odsRows does it all in one pass over content.xml. Failures travel as the QString side of a
 * variant, save in cellFormats, which falls back to no formats. Rows without text are dropped.
 */
#include "spreadsheet.h"

#include "platform/ziparchive.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>

namespace draw {
namespace {

using platform::ZipArchive;

// A limit is needed because a small zip can unpack to many times its own size.
constexpr qint64 kMaxPartBytes = 256 * 1024 * 1024;  // any one part of the file, unpacked
// Cells from index 256 on are dropped, so a stray cell far to the right does not make putCell pad
// a row with thousands of empty strings.
constexpr int kMaxColumns = 256;                     // a staff list has a handful

const QString kSaveAsCsv = QStringLiteral("请在电子表格里把它另存为“CSV UTF-8”再试");

QString damaged() {
    return QStringLiteral("表格文件已损坏，读不了：") + kSaveAsCsv;
}

// A part of the file, or what to say when it cannot be had.
std::variant<QByteArray, QString> part(const ZipArchive& zip, const QString& name) {
    auto contents = zip.entry(name, kMaxPartBytes);
    if (auto* bytes = std::get_if<QByteArray>(&contents)) return std::move(*bytes);
    switch (std::get<ZipArchive::Fault>(contents)) {
        case ZipArchive::Fault::TooLarge:
            return QStringLiteral("表格太大，读不了：") + kSaveAsCsv;
        case ZipArchive::Fault::Encrypted:
            // mid(1) drops the leading 请 of kSaveAsCsv, as this sentence has already said it. A
            // new wording of the constant must still begin with one character that can go.
            return QStringLiteral("表格设了密码，读不了：请去掉密码，或") + kSaveAsCsv.mid(1);
        // A missing part counts as damage, so a part that the format lets a file leave out must be
        // looked for with contains first, as sharedStrings and cellFormats do.
        case ZipArchive::Fault::Missing:
        case ZipArchive::Fault::Damaged:
            break;
    }
    return damaged();
}

// The 0-based column of a cell reference such as "AB12"; -1 if it has none.
int columnOf(QStringView reference) {
    // The letters are digits in base 26 that run from A = 1 to Z = 26, with no zero. For "AB12", A
    // gives 1, B gives 1 * 26 + 2 = 28, the digit ends the loop, and the result is 27.
    int column = 0;
    int letters = 0;
    for (QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        // A fourth letter is refused, which also keeps column from overflowing however long the
        // reference is.
        if (++letters > 3) return -1;
    }
    return letters ? column - 1 : -1;
}

// The text of the element the reader stands at, its children's included: read without recursion, as a file
// may nest elements as deep as it likes (Qt's IncludeChildElements recurses, and overflows the stack).
QString elementText(QXmlStreamReader& xml) {
    QString text;
    // The reader has just read the start tag, so depth begins at 1 and the element's own end tag
    // brings it to 0. atEnd is also true after a parse error, so broken XML ends the loop too.
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Characters)
            text += xml.text();
    }
    return text;
}

// Pads with empty strings up to column, since a file may leave empty cells out: a first cell in
// column 2 gives two empty strings and then the text. A later cell for the same column replaces
// the earlier one.
void putCell(QStringList& cells, int column, const QString& text) {
    while (cells.size() <= column) cells << QString();
    cells[column] = text;
}

// Blanks alone do not count as text.
bool hasText(const QStringList& cells) {
    return std::any_of(cells.begin(), cells.end(),
                       [](const QString& cell) { return !cell.trimmed().isEmpty(); });
}

// A number as a cell formatted "General" shows it, or with "0000" (zeros only) padded to that many digits.
// What a cell style's number format makes of a number, beside the zeros it pads to: a date, or a date and a
// time of day.
constexpr int kDate = -1;
// Both are negative so that they cannot clash with a count of zeros, which is passed in the same
// int.
constexpr int kDateAndTime = -2;

// zeros is an entry of cellFormats. A value that is no number comes back as it is, and so does the
// empty value of a cell without content.
QString shownNumber(const QString& value, int zeros) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return value;
    // Day 2958465 is 9999-12-31, the last date Excel can show. A negative or later number falls
    // through and is shown as a plain number.
    if ((zeros == kDate || zeros == kDateAndTime) && number >= 0 && number < 2958466) {
        // A date is the days since 1899-12-30 (where Excel's count of a 29 February 1900 that never was
        // leaves it), as a Chinese spreadsheet shows it: 2020/1/6.
        const qint64 milliseconds = qint64(std::llround(number * 86400000.0));
        const QDateTime at = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(milliseconds);
        return at.toString(zeros == kDate ? QStringLiteral("yyyy/M/d") : QStringLiteral("yyyy/M/d H:mm"));
    }
    // Whole numbers below 1e15 are printed as integers. Others get 15 significant digits, which
    // hides the noise of binary fractions: 0.30000000000000004 shows as 0.3.
    QString text = std::fabs(number) < 1e15 && number == std::floor(number)
                       ? QString::number(qint64(number))
                       : QString::number(number, 'g', 15);
    // Pads on the left and cuts nothing: with 4, 621 becomes 0621 and 12345 stays. A negative
    // number is left alone, as the zeros would land before its minus sign.
    if (zeros > 0 && !text.startsWith(QLatin1Char('-'))) text = text.rightJustified(zeros, QLatin1Char('0'));
    return text;
}

// ---- Office Open XML (.xlsx)

struct Workbook {
    // Keeps the same length as sheetParts, since an index found here is used there.
    QStringList sheetNames;
    QStringList sheetParts;  // the part of each sheet, in the order of the names
};

std::variant<Workbook, QString> workbook(const ZipArchive& zip) {
    auto book = part(zip, QStringLiteral("xl/workbook.xml"));
    if (auto* error = std::get_if<QString>(&book)) return *error;
    auto relations = part(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (auto* error = std::get_if<QString>(&relations)) return *error;

    // The workbook names a sheet's part only by a relation id, so the relations are read before
    // the sheets.
    QHash<QString, QString> targets;  // relation id -> part
    QXmlStreamReader rels(std::get<QByteArray>(relations));
    while (!rels.atEnd()) {
        if (rels.readNext() != QXmlStreamReader::StartElement || rels.name() != QLatin1String("Relationship"))
            continue;
        QString target = rels.attributes().value(QLatin1String("Target")).toString();
        // A target is relative to xl/ unless it starts with a slash: "worksheets/sheet1.xml" and
        // "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml".
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), target);
    }
    Workbook result;
    QXmlStreamReader xml(std::get<QByteArray>(book));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        QString id;
        // name() is the local name, so the id is found whatever prefix the file uses for it;
        // sheetId does not match.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            if (attribute.name() == QLatin1String("id")) id = attribute.value().toString();  // r:id
        result.sheetNames << xml.attributes().value(QLatin1String("name")).toString();
        // An id without a relation adds an empty string, so that the two lists stay in step.
        result.sheetParts << targets.value(id);
    }
    // Both loops also end on broken XML, so the errors are looked at here, once. Past this check
    // there is at least one sheet, which readSpreadsheet relies on when it takes index 0.
    if (xml.hasError() || rels.hasError() || result.sheetNames.isEmpty()) return damaged();
    return result;
}

// Every shared string's text; phonetic guides (<rPh>) are not the text.
std::variant<QStringList, QString> sharedStrings(const ZipArchive& zip) {
    // A workbook without shared text need not have this part, so its absence is not damage.
    if (!zip.contains(QStringLiteral("xl/sharedStrings.xml"))) return QStringList();
    auto bytes = part(zip, QStringLiteral("xl/sharedStrings.xml"));
    if (auto* error = std::get_if<QString>(&bytes)) return *error;
    QStringList strings;
    QXmlStreamReader xml(std::get<QByteArray>(bytes));
    // Above 0 while inside a phonetic guide, whose t elements would otherwise be added to the
    // string.
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Cells refer to a string by its index, so each si element adds an entry at once, even
            // one that stays empty. Rich text has a t element for each run, and these are joined:
            // runs "06" and "21" make "0621".
            if (xml.name() == QLatin1String("si"))
                strings << QString();
            else if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && !phonetic && !strings.isEmpty())
                strings.last() += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("rPh")) {
            --phonetic;
        }
    }
    if (xml.hasError()) return damaged();
    return strings;
}

// Whether a number format's code shows a date (kDate), or a date and a time (kDateAndTime): a year or a day
// in it, outside quoted text and [colours]; 0 for any other.
int dateFormat(const QString& code) {
    // What is left of the code without quoted text and brackets, in lower case. "yyyy-mm-dd hh:mm"
    // keeps its y and h and gives kDateAndTime, while [Red]0" days" leaves only the 0, so neither
    // d makes it a date.
    QString bare;
    bool quoted = false;
    int bracket = 0;
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']' && bracket > 0)
            --bracket;
        else if (!quoted && !bracket)
            bare += c.toLower();
    }
    // An m decides nothing, as it stands for months and minutes alike. A code with a time alone,
    // such as "h:mm", gives 0.
    if (!bare.contains(u'y') && !bare.contains(u'd')) return 0;
    return bare.contains(u'h') ? kDateAndTime : kDate;
}

// For each cell style, what its number format makes of a number: the digits it pads to with zeros ("0000":
// 4), kDate or kDateAndTime for a date, 0 for others.
QList<int> cellFormats(const ZipArchive& zip) {
    QList<int> formats;
    if (!zip.contains(QStringLiteral("xl/styles.xml"))) return formats;
    auto bytes = part(zip, QStringLiteral("xl/styles.xml"));
    // Formats only change how numbers look, so unreadable styles do not fail the sheet: the empty
    // list makes xlsxRows show plain numbers.
    if (!std::holds_alternative<QByteArray>(bytes)) return formats;
    QHash<int, int> ofFormat{{1, 1}};  // the built-in format 1 is "0"
    // The built-in formats of dates, and of dates with a time.
    for (const int id : {14, 15, 16, 17, 27, 28, 29, 30, 31, 34, 35, 36, 50, 51, 52, 53, 54, 57, 58})
        ofFormat.insert(id, kDate);
    ofFormat.insert(22, kDateAndTime);
    QXmlStreamReader xml(std::get<QByteArray>(bytes));
    // The cellStyleXfs element holds xf entries too, but a cell's s attribute counts only those in
    // cellXfs.
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                const QString code = attributes.value(QLatin1String("formatCode")).toString();
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // The empty code must be ruled out first: with 0 zeros in 0 characters it would
                // pass the comparison.
                if (!code.isEmpty() && code.count(QLatin1Char('0')) == code.size())
                    ofFormat.insert(id, int(code.size()));
                else if (const int date = dateFormat(code))
                    ofFormat.insert(id, date);
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellStyles = true;
            } else if (xml.name() == QLatin1String("xf") && inCellStyles) {
                // The format is looked up on the spot, which relies on the numFmt elements
                // standing before cellXfs, as the standard orders them. An id that is not in the
                // hash gives 0.
                formats << ofFormat.value(attributes.value(QLatin1String("numFmtId")).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellStyles = false;
        }
    }
    return formats;
}

std::variant<QList<SheetRow>, QString> xlsxRows(const ZipArchive& zip, const QString& sheetPart,
                                                int maxRows) {
    auto strings = sharedStrings(zip);
    if (auto* error = std::get_if<QString>(&strings)) return *error;
    const QStringList& shared = std::get<QStringList>(strings);
    const QList<int> formats = cellFormats(zip);
    auto bytes = part(zip, sheetPart);
    if (auto* error = std::get_if<QString>(&bytes)) return *error;

    QList<SheetRow> rows;
    SheetRow row;
    QXmlStreamReader xml(std::get<QByteArray>(bytes));
    // row is shared with the loop below and must be emptied at each row's end, or its cells would
    // carry over into the next row.
    const auto endRow = [&] {
        if (hasText(row.cells)) rows << row;
        row = {};
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("row")) endRow();
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("row")) {
            const int number = attributes.value(QLatin1String("r")).toInt();
            // The r attribute is optional: without it, the row takes the number after the last
            // kept one, or 1.
            row.row = number > 0 ? number : (rows.isEmpty() ? 1 : rows.last().row + 1);
            if (rows.size() > maxRows) return QStringLiteral("表格的行太多，最多 %1 行").arg(maxRows);
        } else if (xml.name() == QLatin1String("c")) {
            const QStringView type = attributes.value(QLatin1String("t"));
            int column = columnOf(attributes.value(QLatin1String("r")));
            // A cell without a usable reference stands right after the cells so far.
            if (column < 0) column = int(row.cells.size());
            // The children of a dropped cell are then met by the outer loop, which passes over
            // them, as it acts only on row and c elements.
            if (column >= kMaxColumns) continue;
            const int style = attributes.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            // Each branch must consume its child up to the end tag, or the next call would go down
            // into it. The loop ends at the cell's own end tag.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                } else if (xml.name() == QLatin1String("is")) {
                    while (xml.readNextStartElement()) {
                        // Plain inline text stands in t, rich text in runs named r; anything else,
                        // such as a phonetic guide, is skipped.
                        if (xml.name() == QLatin1String("t"))
                            inlineText += xml.readElementText();
                        else if (xml.name() == QLatin1String("r"))
                            inlineText += elementText(xml);
                        else
                            xml.skipCurrentElement();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                // An index outside the list fails the whole sheet, so that a staff number cannot
                // go missing unnoticed.
                if (!ok || index < 0 || index >= shared.size()) return damaged();
                text = shared.at(index);
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type == QLatin1String("b")) {
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = value;
            } else {
                // A cell of no type, or of type "n", holds a number. With a style but no v element
                // its value is empty and stays so. A style beyond the list gives 0: no padding and
                // no date.
                text = shownNumber(value, formats.value(style));
            }
            putCell(row.cells, column, text);
        }
    }
    // Broken XML ends the loop just as the end of the file does; without this check a sheet cut
    // off halfway would pass for a shorter one.
    if (xml.hasError()) return damaged();
    return rows;
}

// ---- OpenDocument (.ods)

// The text a cell shows: its paragraphs, with <text:s/> as the spaces it stands for.
QString odsCellText(QXmlStreamReader& xml) {
    // Starts at the cell's start tag and leaves the reader at its end tag, so odsRows does not
    // meet the elements inside the cell.
    QString text;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Each paragraph after the first starts a new line.
            if (xml.name() == QLatin1String("p") && paragraphs++ > 0) text += QLatin1Char('\n');
            // An absent or unreadable count comes as 0 and is raised to 1. The upper bound keeps a
            // huge count from filling the memory.
            if (xml.name() == QLatin1String("s"))
                text +=
                    QString(std::clamp(int(xml.attributes().value(QLatin1String("text:c")).toInt()), 1, 100),
                            QLatin1Char(' '));
            if (xml.name() == QLatin1String("tab")) text += QLatin1Char('\t');
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            text += xml.text();
        }
    }
    return text;
}

std::variant<QList<SheetRow>, QString> odsRows(const ZipArchive& zip, const QString& sheet, int maxRows,
                                               QStringList& sheetNames) {
    auto bytes = part(zip, QStringLiteral("content.xml"));
    if (auto* error = std::get_if<QString>(&bytes)) return *error;
    QXmlStreamReader xml(std::get<QByteArray>(bytes));
    QList<SheetRow> rows;
    bool reading = false;
    bool done = false;
    int rowNumber = 0;
    SheetRow row;
    int column = 0;
    int repeatRow = 1;
    while (!xml.atEnd() && !done) {
        const auto token = xml.readNext();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table")) {
            const QString name = attributes.value(QLatin1String("table:name")).toString();
            sheetNames << name;
            // With no name asked for, the first table met is read. Where no table has the name,
            // reading stays false to the end of the file.
            reading = sheet.isEmpty() ? sheetNames.size() == 1 : name == sheet;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table")) {
            done = reading;
            reading = false;
        } else if (!reading) {
            continue;
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table-row")) {
            // rowNumber counts the rows already passed, so this row's 1-based number is one more.
            row = SheetRow{rowNumber + 1, {}};
            column = 0;
            repeatRow = std::max(1, attributes.value(QLatin1String("table:number-rows-repeated")).toInt());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table-row")) {
            // Rows repeated by the thousand are the empty rest of the sheet; a repeated row of text is many.
            if (hasText(row.cells)) {
                // With rowNumber 4 and repeatRow 3, the same cells become rows 5, 6 and 7. The
                // limit is checked inside the loop because a single element can stand for a huge
                // number of rows.
                for (int i = 0; i < repeatRow; ++i) {
                    if (rows.size() > maxRows) return QStringLiteral("表格的行太多，最多 %1 行").arg(maxRows);
                    rows << SheetRow{rowNumber + 1 + i, row.cells};
                }
            }
            // Empty rows are counted as well, so that later rows keep the number the spreadsheet
            // shows.
            rowNumber += repeatRow;
        } else if (token == QXmlStreamReader::StartElement &&
                   (xml.name() == QLatin1String("table-cell") ||
                    xml.name() == QLatin1String("covered-table-cell"))) {
            // A covered cell lies under a merged one but still takes up its column; if it were
            // passed over, the cells after it would shift to the left.
            const int repeat =
                std::max(1, attributes.value(QLatin1String("table:number-columns-repeated")).toInt());
            const QString text = odsCellText(xml);
            // Empty cells are counted but not stored; putCell fills the gap if text follows.
            if (!text.isEmpty())
                for (int i = 0; i < repeat && column + i < kMaxColumns; ++i)
                    putCell(row.cells, column + i, text);
            // Capping the step loses nothing, as no cell is kept from column 256 on: at column 3,
            // a repeat of 16381 moves to 259.
            column += std::min(repeat, kMaxColumns);
        }
    }
    if (xml.hasError()) return damaged();
    return rows;
}

}  // namespace

SpreadsheetKind spreadsheetKind(const QByteArray& bytes) {
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return SpreadsheetKind::Xls;
    if (!bytes.startsWith("PK\x03\x04")) return SpreadsheetKind::None;
    const auto zip = ZipArchive::read(bytes);
    if (zip && zip->contains(QStringLiteral("xl/workbook.xml"))) return SpreadsheetKind::Xlsx;
    // Other OpenDocument files, such as text documents, have a content.xml too, so the mimetype
    // entry must match in full.
    if (zip && zip->contains(QStringLiteral("content.xml"))) {
        auto mime = zip->entry(QStringLiteral("mimetype"), 100);
        if (const auto* type = std::get_if<QByteArray>(&mime);
            type && *type == "application/vnd.oasis.opendocument.spreadsheet")
            return SpreadsheetKind::Ods;
    }
    // Reached also by bytes that begin like a zip but cannot be read as one.
    return SpreadsheetKind::OtherZip;
}

std::variant<Sheet, QString> readSpreadsheet(const QByteArray& bytes, const QString& sheet, int maxRows) {
    Sheet read;
    // This value remains only for an .xlsx that lacks the wanted sheet, and there the message
    // about the name below is returned first.
    std::variant<QList<SheetRow>, QString> rows = damaged();
    QStringList names;
    switch (spreadsheetKind(bytes)) {
        case SpreadsheetKind::Xls:
            return QStringLiteral(
                "这是 Excel 97-2003 的旧格式（.xls），读不了：请在电子表格里把它另存为"
                " .xlsx，或另存为“CSV UTF-8”");
        case SpreadsheetKind::None:
        case SpreadsheetKind::OtherZip:
            return QStringLiteral("这不是电子表格文件，也不是文本文件：") + kSaveAsCsv;
        case SpreadsheetKind::Ods:
            // The result can be dereferenced without a check: spreadsheetKind answers Ods or Xlsx
            // only after reading the same bytes successfully.
            rows = odsRows(*ZipArchive::read(bytes), sheet, maxRows, names);
            break;
        case SpreadsheetKind::Xlsx: {
            const auto zip = ZipArchive::read(bytes);
            auto book = workbook(*zip);
            if (auto* error = std::get_if<QString>(&book)) return *error;
            names = std::get<Workbook>(book).sheetNames;
            if (const qsizetype index = sheet.isEmpty() ? 0 : names.indexOf(sheet); index >= 0)
                rows = xlsxRows(*zip, std::get<Workbook>(book).sheetParts.at(index), maxRows);
            break;
        }
    }
    if (names.isEmpty()) return damaged();
    if (!sheet.isEmpty() && !names.contains(sheet))
        return QStringLiteral("表格里没有叫“%1”的工作表，有的是：%2")
            .arg(sheet, names.join(QStringLiteral("、")));
    if (auto* error = std::get_if<QString>(&rows)) return *error;
    read.name = sheet.isEmpty() ? names.constFirst() : sheet;
    read.sheets = int(names.size());
    read.rows = std::get<QList<SheetRow>>(std::move(rows));
    return read;
}

}  // namespace draw
