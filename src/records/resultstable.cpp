/*
 * Turns the entries of a draw into a table of winners and writes that table out as CSV or as an
 * Excel workbook. resultsTable goes through the entries once, in order: a stop may append a row,
 * while a void or a clearing only adds a remark to rows already there, so no row is taken out
 * again. csvFile and xlsxFile both lay the finished table out through allRows and hand back the
 * bytes. The workbook is five constant XML parts and the sheet built by sheetXml; the parts refer
 * to one another by path and id, so a change to one may need the same change in others.
 */
#include "resultstable.h"

#include "platform/ziparchive.h"
#include "winnerlist.h"

#include <QXmlStreamWriter>

namespace records {
namespace {

// Largest unit first and zero-padded, so that the times also sort rightly as text, which is what
// they are in both files.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The apostrophe goes in before the test for quotes, so a field can get both: -5,3 becomes '-5,3
// and then "'-5,3". An empty field stays empty, as front() needs at least one character.
QString csvField(QString field) {
    // A spreadsheet program may take a cell that starts with one of these for a formula; the
    // apostrophe in front makes it text, so =1+1 is written '=1+1.
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && kFormulaStarts.contains(field.front())) field.prepend(QLatin1Char('\''));
    static const QString kNeedQuotes = QStringLiteral(",\"\r\n");
    // Blanks at either end also call for quotes, since some readers trim a bare field.
    const bool quote =
        std::any_of(field.begin(), field.end(), [](QChar c) { return kNeedQuotes.contains(c); }) ||
        field != field.trimmed();
    if (!quote) return field;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// Text as XML 1.0 may hold it: control characters other than tab and line breaks have no place there.
QString xmlText(QString text) {
    // XML 1.0 cannot hold these even as escaped references, and a single one would make the whole
    // sheet unreadable.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return text;
}

// Every row of the file: the header, the winners, and after an empty row the trailer, if any.
QList<QStringList> allRows(const ResultsTable& table) {
    QList<QStringList> rows{table.header};
    rows += table.rows;
    // The empty list is the empty row: a bare line end in the CSV, a row without cells in the
    // sheet.
    if (!table.trailer.isEmpty()) rows << QStringList() << table.trailer;
    return rows;
}

// Turns a 0-based index into the column's letters: 0 is A, 25 is Z, 26 is AA.
QString columnName(int column) {
    QString name;
    // Letters have no zero digit, hence the 1 taken off before each division. For 26, column
    // starts at 27: 26 % 26 gives A, 26 / 26 leaves 1, which gives the second A.
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(QLatin1Char(char('A' + (column - 1) % 26)));
    return name;
}

// Wraps what body writes in an XML declaration and the document's end. The writer encodes as
// UTF-8, which is also what XML assumes where no encoding is declared.
QByteArray xml(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    body(writer);
    writer.writeEndDocument();
    return bytes;
}

QByteArray sheetXml(const ResultsTable& table) {
    return xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("worksheet"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        w.writeStartElement(QStringLiteral("cols"));
        // The format wants cols ahead of sheetData and counts columns from 1, so index 0 has min
        // and max 1.
        for (int column = 0; column < table.header.size(); ++column) {
            w.writeEmptyElement(QStringLiteral("col"));
            w.writeAttribute(QStringLiteral("min"), QString::number(column + 1));
            w.writeAttribute(QStringLiteral("max"), QString::number(column + 1));
            w.writeAttribute(QStringLiteral("width"),
                             column == 0 ? QStringLiteral("6") : QStringLiteral("16"));
            w.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("sheetData"));
        const QList<QStringList> rows = allRows(table);
        for (int r = 0; r < rows.size(); ++r) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
            for (int c = 0; c < rows.at(r).size(); ++c) {
                const QString& text = rows.at(r).at(c);
                w.writeStartElement(QStringLiteral("c"));
                w.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
                // With three winners, r is 0 for the header, 1 to 3 for them, 4 for the empty row
                // and 5 for the trailer, whose first cell thus stays text. A cell without a type
                // is numeric, so the first column of table.rows must hold plain numbers.
                if (r > 0 && r <= table.rows.size() && c == 0) {  // the position, a number to sort by
                    w.writeTextElement(QStringLiteral("v"), text);
                } else {
                    // The text stands in the cell itself, so the package needs no part for shared
                    // strings. Attributes of c must be written before its child element is opened.
                    w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                    // Index into cellXfs of kStyles, counted from 0: 1 is the entry with the bold
                    // font, and cells without the attribute take 0.
                    if (r == 0) w.writeAttribute(QStringLiteral("s"), QStringLiteral("1"));
                    w.writeStartElement(QStringLiteral("is"));
                    w.writeStartElement(QStringLiteral("t"));
                    // Without this attribute a reader may drop the blanks at the ends.
                    if (text != text.trimmed())
                        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    w.writeCharacters(xmlText(text));
                    w.writeEndElement();
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    });
}

// The least styles a workbook needs, and a bold font for the header.
const QByteArray kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
    "</styleSheet>";

// The paths here must match the names xlsxFile gives the parts.
const QByteArray kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const QByteArray kPackageRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// Targets are relative to xl/, the folder of the workbook part.
const QByteArray kWorkbookRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// The r:id must be the Id of the worksheet in kWorkbookRelations. The sheet's name is not ASCII,
// so the compiler must store this literal as UTF-8, as the declaration says.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"获奖名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

}  // namespace

ResultsTable resultsTable(const QList<Entry>& entries, const draw::Event& event) {
    // Holds because the staff list's other columns are put in after the fourth column, not before
    // it.
    constexpr qsizetype kNumberColumn = 2;  // 工号
    ResultsTable table;
    const QStringList own{QStringLiteral("序号"), QStringLiteral("奖项"),     QStringLiteral("工号"),
                          QStringLiteral("姓名"), QStringLiteral("抽出时间"), QStringLiteral("备注")};
    // The staff list's own columns keep their headers, but where one is the table's own: "名单序号".
    QStringList other = event.otherColumns;
    // A staff column 姓名 becomes 名单姓名, so that it is not mistaken for the table's own.
    for (QString& header : other)
        if (own.contains(header)) header.prepend(QStringLiteral("名单"));
    table.header << own.mid(0, 4) << other << own.mid(4);
    qsizetype shown = 0;  // rows still on the screen, from the end
    // Relies on the remark being the last cell of a row. Remarks add up: a winner voided and later
    // cleared away shows both, parted by "；".
    const auto mark = [&table](qsizetype row, const QString& text) {
        QString& remark = table.rows[row].last();
        remark += (remark.isEmpty() ? QString() : QStringLiteral("；")) + text;
    };
    for (const Entry& entry : entries) {
        if (const auto* voided = std::get_if<draw::Voided>(&entry)) {
            // Searched from the end, so of several rows with this number only the latest is
            // marked. A number without a row changes nothing, and shown stays as it is, since the
            // row remains.
            for (qsizetype i = table.rows.size() - 1; i >= 0; --i) {
                if (table.rows.at(i).at(kNumberColumn) != voided->number) continue;
                // With the moment it was said, for the hall to compare with what it saw.
                mark(i, voided->at.isValid()
                            ? kAbsentMark + QStringLiteral("（%1）").arg(
                                                voided->at.toLocalTime().toString(QStringLiteral("HH:mm:ss")))
                            : kAbsentMark);
                break;
            }
            continue;
        }
        const auto* stop = std::get_if<draw::Stop>(&entry);
        if (!stop) {
            // What is neither a void nor a stop counts as a clearing, so a new kind of Entry needs
            // its own branch above. With five rows and shown at 2, rows 3 and 4 are marked; a
            // second clearing straight after marks none.
            for (qsizetype i = table.rows.size() - shown; i < table.rows.size(); ++i)
                mark(i, ResultsTable::kClearedMark);
            shown = 0;
            continue;
        }
        if (stop->closing) continue;
        QStringList other = event.otherCellsOf(stop->number);
        // Pads or cuts to the number of headers, or the time and the remark would slip into other
        // columns.
        other.resize(event.otherColumns.size());
        table.rows << (QStringList{QString::number(stop->position), stop->prize, stop->number,
                                   event.nameOf(stop->number)}
                       << other
                       << (stop->at.isValid() ? stop->at.toLocalTime().toString(kTimeFormat) : QString())
                       << QString());
        ++shown;
    }
    return table;
}

QByteArray csvFile(const ResultsTable& table) {
    // The UTF-8 byte order mark, by which Excel knows the encoding; without it Chinese text may
    // come out garbled.
    QByteArray bytes("\xEF\xBB\xBF");
    const QList<QStringList> rows = allRows(table);
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row) fields << csvField(field);
        bytes += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return bytes;
}

QByteArray xlsxFile(const ResultsTable& table) {
    return platform::ZipArchive::write({{QStringLiteral("[Content_Types].xml"), kContentTypes},
                                        {QStringLiteral("_rels/.rels"), kPackageRelations},
                                        {QStringLiteral("xl/workbook.xml"), kWorkbook},
                                        {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRelations},
                                        {QStringLiteral("xl/styles.xml"), kStyles},
                                        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(table)}});
}

}  // namespace records
