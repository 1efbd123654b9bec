/*
 * Turns the bytes of an .xlsx or .ods file into rows of cell texts, handed one at a time to the
 * caller's take, which returns true to stop. spreadsheetKind() settles the format,
 * forEachSheetRow() picks the sheet and runs xlsxRows() or odsRows() on it, and readSpreadsheet()
 * collects the rows into a list. Sheets are parsed while they are unpacked, through parsePart().
 * Failures travel as texts to show: an optional holding a QString means failure, an empty one
 * success. For .xlsx, shared strings and cell formats are read before the sheet, whose cells refer
 * to both by index.
 */
#include "spreadsheet.h"

#include "platform/ziparchive.h"
#include "xmlscanner.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>

namespace stafflist {
namespace {

using platform::ZipArchive;

constexpr qint64 kMaxPartBytes = 256 * 1024 * 1024;  // any one part of the file, unpacked
// Columns 0 to 255 are kept, A to IV. The limit also bounds how far putCell() fills a row for one
// cell far to the right.
constexpr int kMaxColumns = 256;                     // a staff list has a handful
// Of the shared strings: a file can claim millions in a few kilobytes (fifty million empty ones pack into
// 357 KB); a staff list of a million people has a few million at most.
constexpr qsizetype kMaxSharedStrings = 8 * 1000 * 1000;

// faultText() cuts off the first character, 请, with mid(1) where its own sentence has one already,
// so a new wording must still begin with a single character that can go.
const QString kSaveAsCsv = QStringLiteral("请在电子表格里把它另存为“CSV UTF-8”再试");

QString damaged() {
    return QStringLiteral("表格文件已损坏，读不了：") + kSaveAsCsv;
}

// A missing part reads as damage: the parts that a whole file may lack are asked for with
// contains() before they are opened.
QString faultText(ZipArchive::Fault fault) {
    switch (fault) {
        case ZipArchive::Fault::TooLarge:
            return QStringLiteral("表格太大，读不了：") + kSaveAsCsv;
        case ZipArchive::Fault::Encrypted:
            return QStringLiteral("表格设了密码，读不了：请去掉密码，或") + kSaveAsCsv.mid(1);
        case ZipArchive::Fault::Missing:
        case ZipArchive::Fault::Damaged:
            break;
    }
    return damaged();
}

// A part of the file, or what to say when it cannot be had.
std::variant<QByteArray, QString> part(const ZipArchive& zip, const QString& name) {
    auto contents = zip.entry(name, kMaxPartBytes);
    // The bytes are moved out of the variant, not copied, as a part may be as large as
    // kMaxPartBytes.
    if (auto* bytes = std::get_if<QByteArray>(&contents)) return std::move(*bytes);
    return faultText(std::get<ZipArchive::Fault>(contents));
}

// A part of the file parsed as it is unpacked, by an XML reader of this kind (Qt's, or the sheets' scanner):
// parse reads it and says what went wrong, if anything did, where the part itself is whole.
template <typename Xml, typename Parse>
std::optional<QString> parsePart(const ZipArchive& zip, const QString& name, Parse&& parse) {
    auto opened = zip.open(name, kMaxPartBytes);
    if (const auto* fault = std::get_if<ZipArchive::Fault>(&opened)) return faultText(*fault);
    // The variant in opened owns the reader, while xml holds a bare pointer to it; opened has to
    // stay alive until parsing is over.
    ZipArchive::Reader& reader = *std::get<std::unique_ptr<ZipArchive::Reader>>(opened);
    Xml xml(&reader);
    std::optional<QString> wrong = parse(xml);
    // The reader's fault goes before the parser's complaint: where unpacking breaks off, the XML
    // looks cut short too, and the fault tells the real reason.
    if (const auto fault = reader.fault()) return faultText(*fault);
    return wrong;
}

// The 0-based column of a cell reference such as "AB12"; -1 if it has none.
int columnOf(QByteArrayView reference) {
    // Letters are digits of base 26 running from 1 to 26, not from 0. For "AB12", A gives 1, B
    // gives 1 * 26 + 2 = 28, the digit 1 ends the loop, and the result is 27.
    int column = 0;
    int letters = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + (c - 'A' + 1);
        // A fourth letter is refused at once, which also keeps column from overflowing on a long
        // run of letters.
        if (++letters > 3) return -1;
    }
    return letters ? column - 1 : -1;
}

// Columns skipped in the file become empty strings, so a cell's position in the list is always its
// column. Writing column 3 into a list of one cell adds three empty ones, then sets the last.
void putCell(QStringList& cells, int column, const QString& text) {
    while (cells.size() <= column) cells << QString();
    cells[column] = text;
}

// Cells of spaces alone count as empty here, so a row of them is not given to take.
bool hasText(const QStringList& cells) {
    return std::any_of(cells.begin(), cells.end(),
                       [](const QString& cell) { return !cell.trimmed().isEmpty(); });
}

// A number as a cell formatted "General" shows it, or with "0000" (zeros only) padded to that many digits.
// What a cell style's number format makes of a number, beside the zeros it pads to: a date, or a date and a
// time of day.
constexpr int kDate = -1;
// Both are negative so that they share one int with the count of zeros, which is positive, or 0
// for no special format.
constexpr int kDateAndTime = -2;

QString shownNumber(const QString& value, int zeros) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    // What is not a number stays as written. That includes the empty value of a cell that has a
    // style and no content.
    if (!ok) return value;
    // The bound leaves 2958465, which is 9999-12-31, as the last day. A number outside the range
    // falls through and is shown as a plain number.
    if ((zeros == kDate || zeros == kDateAndTime) && number >= 0 && number < 2958466) {
        // A date is the days since 1899-12-30 (where Excel's count of a 29 February 1900 that never was
        // leaves it), as a Chinese spreadsheet shows it: 2020/1/6.
        const qint64 milliseconds = qint64(std::llround(number * 86400000.0));
        // 43836 gives 2020/1/6, and 43836.5 with a time gives 2020/1/6 12:00. The rounding to
        // milliseconds matters because a fraction such as a third of a day is not exact and could
        // otherwise show the minute before. UTC keeps daylight saving from shifting the hour.
        const QDateTime at = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(milliseconds);
        return at.toString(zeros == kDate ? QStringLiteral("yyyy/M/d") : QStringLiteral("yyyy/M/d H:mm"));
    }
    // Whole numbers below 1e15 go through qint64 and print every digit, with no exponent and no
    // ".0". Others get 15 significant digits, which hides binary residue: 0.30000000000000004
    // shows as 0.3.
    QString text = std::fabs(number) < 1e15 && number == std::floor(number)
                       ? QString::number(qint64(number))
                       : QString::number(number, 'g', 15);
    // With "0000", 42 becomes "0042", while 12345 is longer than the format and stays whole. A
    // negative number is left alone, as zeros would land before its minus sign.
    if (zeros > 0 && !text.startsWith(QLatin1Char('-'))) text = text.rightJustified(zeros, QLatin1Char('0'));
    return text;
}

// ---- Office Open XML (.xlsx)

struct Workbook {
    QStringList sheetNames;
    QStringList sheetParts;  // the part of each sheet, in the order of the names
};

// A sheet's name and its part are in two places: xl/workbook.xml gives the name and a relation id,
// and the relations file says which part that id means. The relations are read first so that each
// sheet can be resolved as it is met.
std::variant<Workbook, QString> workbook(const ZipArchive& zip) {
    auto book = part(zip, QStringLiteral("xl/workbook.xml"));
    if (auto* error = std::get_if<QString>(&book)) return *error;
    auto relations = part(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (auto* error = std::get_if<QString>(&relations)) return *error;

    QHash<QString, QString> targets;  // relation id -> part
    QXmlStreamReader rels(std::get<QByteArray>(relations));
    while (!rels.atEnd()) {
        if (rels.readNext() != QXmlStreamReader::StartElement || rels.name() != QLatin1String("Relationship"))
            continue;
        QString target = rels.attributes().value(QLatin1String("Target")).toString();
        // A target starting with a slash counts from the root of the zip, any other from xl/. Both
        // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" come out as
        // "xl/worksheets/sheet1.xml".
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), target);
    }
    Workbook result;
    QXmlStreamReader xml(std::get<QByteArray>(book));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        QString id;
        // name() is the local name without its prefix, so the id is found whatever prefix the file
        // binds to the relations namespace.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            if (attribute.name() == QLatin1String("id")) id = attribute.value().toString();  // r:id
        result.sheetNames << xml.attributes().value(QLatin1String("name")).toString();
        // An id without a relation adds an empty part name instead of nothing, which keeps both
        // lists the same length and their indexes in step.
        result.sheetParts << targets.value(id);
    }
    // atEnd() is also true after a parse error, so the loops above end quietly on broken XML and
    // the errors have to be asked for here.
    if (xml.hasError() || rels.hasError() || result.sheetNames.isEmpty()) return damaged();
    return result;
}

// Every shared string's text, end to end in one string with where each ends: a string each would cost far
// more than the text for a table of millions. Phonetic guides (<rPh>) are not the text.
class SharedStrings {
public:
    qsizetype size() const { return m_ends.size(); }
    QString at(qsizetype i) const {
        // With the texts "ab", "" and "c" the ends are 2, 2, 3: item 1 starts at 2 with length 0,
        // and item 2 starts at 2 with length 1.
        const qsizetype start = i == 0 ? 0 : m_ends.at(i - 1);
        return m_text.sliced(start, m_ends.at(i) - start);
    }

    // Reads the table of the file, if it has one; what to say where it cannot.
    std::optional<QString> read(const ZipArchive& zip) {
        if (!zip.contains(QStringLiteral("xl/sharedStrings.xml"))) return std::nullopt;
        return parsePart<XmlScanner>(
            zip, QStringLiteral("xl/sharedStrings.xml"), [this](XmlScanner& xml) -> std::optional<QString> {
                int phonetic = 0, text = 0;  // inside <rPh>, inside <t>
                for (auto token = xml.next(); token != XmlScanner::Token::EndOfDocument; token = xml.next()) {
                    if (token == XmlScanner::Token::Error) return damaged();
                    if (token == XmlScanner::Token::Text) {
                        // Text counts only inside <t>, so white space between elements stays out.
                        // An item in several formats has several <t>, and each one lengthens the
                        // same last item.
                        if (text > 0 && phonetic == 0 && !m_ends.isEmpty()) {
                            m_text += xml.text();
                            m_ends.last() = quint32(m_text.size());
                        }
                        continue;
                    }
                    const int step = token == XmlScanner::Token::Start ? 1 : -1;
                    if (xml.name() == "si" && step > 0) {
                        if (m_ends.size() == kMaxSharedStrings)
                            return QStringLiteral("表格里的文字条目太多，读不了：") + kSaveAsCsv;
                        // The item is entered as empty when it opens, ending where the text so far
                        // ends. An item without text therefore still takes up its index, and the
                        // cells that refer to later ones stay right.
                        m_ends << quint32(m_text.size());
                    } else if (xml.name() == "rPh") {
                        // Held at 0 so that a stray end tag cannot push the count below it and
                        // make a later start tag go unnoticed.
                        phonetic = std::max(0, phonetic + step);
                    } else if (xml.name() == "t") {
                        text = std::max(0, text + step);
                    }
                }
                return std::nullopt;
            });
    }

private:
    QString m_text;
    QList<quint32> m_ends;  // the text is at most the part's 256 MB
};

// Whether a number format's code shows a date (kDate), or a date and a time (kDateAndTime): a year or a day
// in it, outside quoted text and [colours]; 0 for any other.
int dateFormat(const QString& code) {
    // Collects the code's letters outside quotes and brackets, in lower case. "[Red]0" and
    // "0\"day\"" both have a d, but only in the parts passed over, so neither is a date.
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
    // A month alone is not looked for, because m also stands for minutes: "mm:ss" gives 0.
    // "yyyy-mm-dd" gives kDate, and "yyyy-mm-dd hh:mm" gives kDateAndTime.
    if (!bare.contains(u'y') && !bare.contains(u'd')) return 0;
    return bare.contains(u'h') ? kDateAndTime : kDate;
}

// For each cell style, what its number format makes of a number: the digits it pads to with zeros ("0000":
// 4), kDate or kDateAndTime for a date, 0 for others.
QList<int> cellFormats(const ZipArchive& zip) {
    // Without readable styles the list stays empty. xlsxRows() looks styles up with value(), which
    // gives 0 for an index that is not there, so numbers are then shown plainly.
    QList<int> formats;
    if (!zip.contains(QStringLiteral("xl/styles.xml"))) return formats;
    auto bytes = part(zip, QStringLiteral("xl/styles.xml"));
    if (!std::holds_alternative<QByteArray>(bytes)) return formats;
    QHash<int, int> ofFormat{{1, 1}};  // the built-in format 1 is "0"
    // The built-in formats of dates, and of dates with a time.
    for (const int id : {14, 15, 16, 17, 27, 28, 29, 30, 31, 34, 35, 36, 50, 51, 52, 53, 54, 57, 58})
        ofFormat.insert(id, kDate);
    ofFormat.insert(22, kDateAndTime);
    QXmlStreamReader xml(std::get<QByteArray>(bytes));
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                const QString code = attributes.value(QLatin1String("formatCode")).toString();
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // Only a code made of nothing but zeros sets a width: "0000" stores 4, while
                // "0.00" does not count. Formats are declared before cellXfs in the part, so the
                // map is filled by the time the styles look into it.
                if (!code.isEmpty() && code.count(QLatin1Char('0')) == code.size())
                    ofFormat.insert(id, int(code.size()));
                else if (const int date = dateFormat(code))
                    ofFormat.insert(id, date);
            } else if (xml.name() == QLatin1String("cellXfs")) {
                // Other lists in the part hold <xf> elements too, such as cellStyleXfs. A cell's s
                // attribute counts only those in cellXfs, and one from elsewhere would shift every
                // index.
                inCellStyles = true;
            } else if (xml.name() == QLatin1String("xf") && inCellStyles) {
                // One entry is added for each <xf>, 0 where its format is unknown, so that the
                // position in the list is the style's number.
                formats << ofFormat.value(attributes.value(QLatin1String("numFmtId")).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellStyles = false;
        }
    }
    return formats;
}

// Walks the sheet as a stream of tokens, building one row at a time: a start tag sets up the
// state, text collects in value or inlineText, and the end tag of the cell turns them into its
// shown text. Empty rows are passed over, but their numbers still count.
std::optional<QString> xlsxRows(const ZipArchive& zip, const QString& sheetPart, SheetInfo& info,
                                const TakeRow& take) {
    SharedStrings shared;
    if (auto wrong = shared.read(zip)) return wrong;
    const QList<int> formats = cellFormats(zip);
    return parsePart<XmlScanner>(zip, sheetPart, [&](XmlScanner& xml) -> std::optional<QString> {
        SheetRow row;
        // The r attribute of a row may be left out; the row then follows the last one. After row
        // 7, a row without a number is 8, and the first of a sheet is 1.
        int lastRow = 0;
        // The cell being read: its column (-1 outside one), type and style, and what its elements hold.
        int column = -1, style = 0;
        enum class Type { Number, Shared, Inline, Boolean, Text } type = Type::Number;
        QString value, inlineText;
        bool formula = false, inValue = false;
        int inInline = 0, inText = 0, phonetic = 0;
        for (auto token = xml.next(); token != XmlScanner::Token::EndOfDocument; token = xml.next()) {
            if (token == XmlScanner::Token::Error) return damaged();
            if (token == XmlScanner::Token::Text) {
                // White space between cells and rows arrives as text too and belongs to no cell.
                if (column < 0) continue;
                if (inValue)
                    value += xml.text();
                else if (inInline > 0 && inText > 0 && phonetic == 0)
                    inlineText += xml.text();
                continue;
            }
            const QByteArrayView name = xml.name();
            if (token == XmlScanner::Token::Start) {
                if (name == "row") {
                    const int number = xml.rawAttribute("r").toInt();
                    row.row = number > 0 ? number : lastRow + 1;
                    const QByteArrayView hidden = xml.rawAttribute("hidden");
                    row.hidden = hidden == "1" || hidden == "true";
                } else if (name == "c") {
                    column = columnOf(xml.rawAttribute("r"));
                    // A cell without a usable reference goes right after the last one stored in
                    // this row.
                    if (column < 0) column = int(row.cells.size());
                    if (column >= kMaxColumns) column = kMaxColumns;  // read, and left out
                    const QByteArrayView t = xml.rawAttribute("t");
                    type = t == "s"                 ? Type::Shared
                           : t == "inlineStr"       ? Type::Inline
                           : t == "b"               ? Type::Boolean
                           : t == "str" || t == "e" ? Type::Text
                                                    : Type::Number;
                    style = xml.rawAttribute("s").toInt();
                    // What the cell before left behind is cleared here, as a cell may have no
                    // value element at all and would otherwise show its neighbour's.
                    value.clear();
                    inlineText.clear();
                    formula = false;
                } else if (column >= 0) {
                    if (name == "v") inValue = true;
                    if (name == "f") formula = true;
                    if (name == "is") ++inInline;
                    if (name == "t") ++inText;
                    if (name == "rPh") ++phonetic;
                } else if (name == "mergeCell") {
                    // Reached only outside a cell. The merged ranges stand after the rows in the
                    // part, so info.merged is still empty while take is being called, and it stays
                    // so where take stops the reading early.
                    const QString range = xml.attribute("ref");
                    if (rowsSpanned(range)) info.merged << range;
                }
                continue;
            }
            if (name == "row") {
                // Stopping is no failure, so it returns nothing, just as reaching the end does.
                if (hasText(row.cells) && take(row)) return std::nullopt;
                // Kept before the row is cleared, for a next row that has no number of its own.
                lastRow = row.row;
                row = {};
            } else if (name == "v") {
                inValue = false;
            } else if (name == "is") {
                inInline = std::max(0, inInline - 1);
            } else if (name == "t") {
                inText = std::max(0, inText - 1);
            } else if (name == "rPh") {
                phonetic = std::max(0, phonetic - 1);
            } else if (name == "c" && column >= 0) {
                if (column < kMaxColumns) {
                    // openpyxl writes an empty <v/> under a formula it did not compute.
                    if (formula && value.isEmpty()) row.unvalued << column;
                    QString text;
                    if (type == Type::Shared) {
                        bool ok = false;
                        const int index = value.toInt(&ok);
                        // A shared string's value is an index into the table. An empty value, a
                        // text that is no integer or an index past the end condemns the file,
                        // since guessing could put a wrong name in the list.
                        if (!ok || index < 0 || index >= shared.size()) return damaged();
                        text = shared.at(index);
                    } else if (type == Type::Inline) {
                        text = inlineText;
                    } else if (type == Type::Boolean) {
                        text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    } else if (type == Type::Text) {
                        text = value;
                    } else {
                        // The style picks the format: for the value 42 in a style of "0000",
                        // formats gives 4 and the cell reads "0042", keeping the leading zeros of
                        // a staff number that was typed as a number.
                        text = shownNumber(value, formats.value(style));
                    }
                    putCell(row.cells, column, text);
                }
                // Column -1 means outside any cell, which the text branch and the mergeCell branch
                // both depend on. The counters are reset with it, so that unbalanced elements in
                // one cell do not reach the next.
                column = -1;
                inValue = false;
                inInline = inText = phonetic = 0;
            }
        }
        return std::nullopt;
    });
}

// ---- OpenDocument (.ods)

// The text a cell shows: its paragraphs, with <text:s/> as the spaces it stands for.
QString odsCellText(QXmlStreamReader& xml) {
    QString text;
    int paragraphs = 0;
    // The caller has already read the cell's start tag, hence 1. The loop ends on the matching end
    // tag, so the caller goes on right after the cell and never sees its end.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The line break goes before each paragraph but the first: "A" and "B" give "A\nB",
            // with none at the end.
            if (xml.name() == QLatin1String("p") && paragraphs++ > 0) text += QLatin1Char('\n');
            // A missing count reads as 0 and becomes 1, which is what the element means without
            // one. The cap of 100 keeps a huge count from filling memory.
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

std::optional<QString> odsRows(const ZipArchive& zip, const QString& sheet, SheetInfo& info,
                               QStringList& sheetNames, const TakeRow& take) {
    return parsePart<QXmlStreamReader>(
        zip, QStringLiteral("content.xml"), [&](QXmlStreamReader& xml) -> std::optional<QString> {
            // All sheets are in one part here, so the tables that are not wanted are passed over,
            // with only their names noted. Those names let forEachSheetRow() say which sheets
            // there are when the one asked for is not found.
            bool reading = false;
            int rowNumber = 0;
            SheetRow row;
            int column = 0;
            int repeatRow = 1;
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                const QXmlStreamAttributes attributes = xml.attributes();
                if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table")) {
                    const QString name = attributes.value(QLatin1String("table:name")).toString();
                    sheetNames << name;
                    // With no name given the first table is read; its name has just been added, so
                    // the size is 1 for that one alone.
                    reading = sheet.isEmpty() ? sheetNames.size() == 1 : name == sheet;
                    info.sheets = int(sheetNames.size());
                    if (reading) info.name = name;
                } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table")) {
                    reading = false;
                } else if (!reading) {
                    continue;
                } else if (token == QXmlStreamReader::StartElement &&
                           xml.name() == QLatin1String("table-row")) {
                    row = SheetRow{rowNumber + 1, {}, false, {}};
                    const QStringView visibility = attributes.value(QLatin1String("table:visibility"));
                    row.hidden =
                        visibility == QLatin1String("collapse") || visibility == QLatin1String("filter");
                    column = 0;
                    repeatRow =
                        std::max(1, attributes.value(QLatin1String("table:number-rows-repeated")).toInt());
                } else if (token == QXmlStreamReader::EndElement &&
                           xml.name() == QLatin1String("table-row")) {
                    // Rows repeated by the thousand are the empty rest of the sheet; a repeated row of text
                    // is many.
                    if (hasText(row.cells)) {
                        // Each repetition is handed over with a row number of its own. With
                        // rowNumber 4 and 3 repeats, take sees rows 5, 6 and 7, and rowNumber then
                        // becomes 7.
                        for (int i = 0; i < repeatRow; ++i) {
                            row.row = rowNumber + 1 + i;
                            if (take(row)) return std::nullopt;
                        }
                    }
                    // Empty rows are counted as well, with all their repeats, so that the numbers
                    // given to take match those the spreadsheet shows.
                    rowNumber += repeatRow;
                } else if (token == QXmlStreamReader::StartElement &&
                           (xml.name() == QLatin1String("table-cell") ||
                            xml.name() == QLatin1String("covered-table-cell"))) {
                    // The file writes equal neighbouring cells once with a count. Covered cells,
                    // those hidden under a merged one, are handled alike, because they still take
                    // up their columns.
                    const int repeat =
                        std::max(1, attributes.value(QLatin1String("table:number-columns-repeated")).toInt());
                    // Only merges over several rows are noted, with the cell's own column at both
                    // ends. Column 1 with rowNumber 1 and 3 rows spanned gives "B2:B4".
                    if (const int spanned =
                            attributes.value(QLatin1String("table:number-rows-spanned")).toInt();
                        spanned > 1 && column < kMaxColumns)
                        info.merged << cellName(column, rowNumber + 1) + QLatin1Char(':') +
                                           cellName(column, rowNumber + spanned);
                    // Called for cells beyond the last kept column too, because it is what moves
                    // the reader past the cell's content.
                    const QString text = odsCellText(xml);
                    if (!text.isEmpty())
                        for (int i = 0; i < repeat && column + i < kMaxColumns; ++i)
                            putCell(row.cells, column + i, text);
                    // Cut to kMaxColumns, which is already enough to put every later cell out of
                    // range, so that a large repeat count does not add up to an overflow.
                    column += std::min(repeat, kMaxColumns);
                }
            }
            // Looked at after the loop, since a parse error ends it, and the one in odsCellText(),
            // the same way as the end of the document.
            if (xml.hasError()) return damaged();
            return std::nullopt;
        });
}

}  // namespace

// Goes by content, not by a file name. Both .xlsx and .ods are zip files with the same first
// bytes, so the parts inside tell them apart; content.xml occurs in other OpenDocument files as
// well, so the mimetype part has to confirm a spreadsheet.
SpreadsheetKind spreadsheetKind(const QByteArray& bytes) {
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return SpreadsheetKind::Xls;
    if (!bytes.startsWith("PK\x03\x04")) return SpreadsheetKind::None;
    const auto zip = ZipArchive::read(bytes);
    if (zip && zip->contains(QStringLiteral("xl/workbook.xml"))) return SpreadsheetKind::Xlsx;
    if (zip && zip->contains(QStringLiteral("content.xml"))) {
        auto mime = zip->entry(QStringLiteral("mimetype"), 100);
        if (const auto* type = std::get_if<QByteArray>(&mime);
            type && *type == "application/vnd.oasis.opendocument.spreadsheet")
            return SpreadsheetKind::Ods;
    }
    return SpreadsheetKind::OtherZip;
}

std::optional<QString> forEachSheetRow(const QByteArray& bytes, const QString& sheet, SheetInfo& info,
                                       const TakeRow& take) {
    // Starts as a failure, so that a path which reads no sheet cannot pass for success; only
    // xlsxRows() or odsRows() can clear it.
    std::optional<QString> wrong = damaged();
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
            // The archive is used without a check because spreadsheetKind() answers Ods or Xlsx
            // only after reading these same bytes as a zip.
            wrong = odsRows(*ZipArchive::read(bytes), sheet, info, names, take);
            break;
        case SpreadsheetKind::Xlsx: {
            const auto zip = ZipArchive::read(bytes);
            auto book = workbook(*zip);
            if (auto* error = std::get_if<QString>(&book)) return *error;
            names = std::get<Workbook>(book).sheetNames;
            if (const qsizetype index = sheet.isEmpty() ? 0 : names.indexOf(sheet); index >= 0) {
                // Name and count are set before the rows are read, so that take can already use
                // them.
                info.name = names.at(index);
                info.sheets = int(names.size());
                wrong = xlsxRows(*zip, std::get<Workbook>(book).sheetParts.at(index), info, take);
            }
            break;
        }
    }
    if (names.isEmpty()) return damaged();
    // Has to come before wrong is looked at: for an .xlsx without the sheet asked for, wrong still
    // holds its first value, and the message would speak of damage instead of listing the sheets
    // there are.
    if (!sheet.isEmpty() && !names.contains(sheet))
        return QStringLiteral("表格里没有叫“%1”的工作表，有的是：%2")
            .arg(sheet, names.join(QStringLiteral("、")));
    if (wrong) return wrong;
    info.name = sheet.isEmpty() ? names.constFirst() : sheet;
    info.sheets = int(names.size());
    return std::nullopt;
}

std::variant<Sheet, QString> readSpreadsheet(const QByteArray& bytes, const QString& sheet, int maxRows) {
    Sheet read;
    bool tooMany = false;
    const auto wrong = forEachSheetRow(bytes, sheet, read, [&](const SheetRow& row) {
        // Judged before the row is added, so a sheet of exactly maxRows rows passes. With maxRows
        // 2, the third row finds two stored, sets tooMany and stops the reading.
        tooMany = read.rows.size() == maxRows;
        if (!tooMany) read.rows << row;
        return tooMany;
    });
    if (wrong) return *wrong;
    if (tooMany) return QStringLiteral("表格的行太多，最多 %1 行").arg(maxRows);
    return read;
}

// Gives the first and last row of a range over several rows: "A2:C5" gives 2 and 5. "A1:C1" stays
// in one row and gives nothing, as does a single cell without a colon.
std::optional<std::pair<int, int>> rowsSpanned(QStringView range) {
    const qsizetype colon = range.indexOf(u':');
    if (colon < 0) return std::nullopt;
    const auto rowOf = [](QStringView reference) {
        qsizetype digits = 0;
        while (digits < reference.size() && !reference.at(digits).isDigit()) ++digits;
        return reference.sliced(digits).toInt();
    };
    const int first = rowOf(range.first(colon)), last = rowOf(range.sliced(colon + 1));
    // A reference without digits, as in "A:C", gives row 0 and is turned away here, together with
    // ranges that run upwards.
    if (first <= 0 || last <= first) return std::nullopt;
    return std::pair(first, last);
}

QString cellName(int column, int row) {
    QString letters;
    // The reverse of columnOf(), taking 1 off at each step because no letter stands for zero.
    // Column 27 makes rest 28: 27 % 26 is 1, so B; rest becomes 27 / 26 = 1, so A goes in front,
    // giving "AB".
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters + QString::number(row);
}

}  // namespace stafflist
