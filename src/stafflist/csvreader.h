#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace stafflist {

// A row's cells as the reader takes them, trimmed: views into the file's text, or into the row's own strings.
using Cells = QVarLengthArray<QStringView, 8>;

// Unicode's control characters (category Cc), without looking the category up: a test of two ranges, for
// every character of a hundred thousand lines.
inline bool isControlCharacter(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// The fields of one record of CSV (or of tab-separated text), unquoted as spreadsheets quote them and
// trimmed; a quoted field keeps its line breaks, as "\n". Nothing where a quote is left open.
std::optional<QStringList> csvFields(QStringView record, QChar separator = QLatin1Char(','));

// Where the record of CSV that starts at `at` ends: at the first line break outside quotes (a cell written
// on several lines, as Excel's Alt+Enter makes one, is quoted), or at the text's end.
struct RecordEnd {
    qsizetype end = 0;  // of its last line, before the line break
    int breaks = 0;     // line breaks inside its quotes
    bool open = false;  // a quote left open to the text's end
};
RecordEnd csvRecordEnd(QStringView text, qsizetype at);

// Splits the records of a participants file of text into cells: one a record, separated by tabs (where the
// record has one) or commas, quoted as spreadsheets quote. The cells are views into the text, or for a
// record with quotes into its unquoted fields: no string is made for a line or a field but where quotes are
// taken off.
class CsvReader {
public:
    // What a record is.
    enum class Kind { Blank, Row, Control, OpenQuote };

    // The fault of a record that is no row at all, as the operator reads it.
    static std::optional<QString> faultOf(Kind kind);

    // Gives take each row (with its line break's return, if any) and its cells, one after another, counting
    // each line in lines, blank ones too (at a row's taking, lines is the line it starts on), until take says
    // to stop (true). A record that is no row stops them, with its fault; lines is then the line where it
    // starts.
    template <typename Take>
    std::optional<QString> forEachRow(QStringView text, int& lines, Take&& take) {
        for (qsizetype at = 0; at <= text.size();) {
            const RecordEnd record = csvRecordEnd(text, at);
            ++lines;
            if (record.open) return faultOf(Kind::OpenQuote);
            QStringView whole = text.sliced(at, record.end - at);
            at = record.end + 1;
            if (at > text.size() && whole.isEmpty()) break;  // after the last line break
            const Kind kind = split(whole.endsWith(u'\r') ? whole.chopped(1) : whole, record.breaks > 0);
            if (auto wrong = faultOf(kind)) return wrong;
            // A row is taken at the line it starts on; the count goes on past its quoted line breaks.
            const bool stop = kind == Kind::Row && take(whole, std::as_const(m_cells));
            lines += record.breaks;
            if (stop) break;
        }
        return std::nullopt;
    }

private:
    Kind split(QStringView record, bool severalLines);

    Cells m_cells;
    QVarLengthArray<qsizetype, 8> m_commas;  // where the record's commas stand
    std::optional<QStringList> m_unquoted;   // what the cells view, for a record with quotes
};

}  // namespace stafflist
