#include "csvreader.h"

#include <algorithm>

namespace stafflist {
std::optional<QStringList> csvFields(QStringView record, QChar separator) {
    QStringList out;
    if (!record.contains(QLatin1Char('"'))) {
        for (const QStringView field : record.split(separator)) out << field.trimmed().toString();
        return out;
    }
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < record.size() && record.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c != QLatin1Char('\r') || i + 1 == record.size() || record.at(i + 1) != u'\n') {
                field += c;  // a quoted CR LF is a line break like any other
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            out << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    if (quoted) return std::nullopt;
    out << field.trimmed();
    return out;
}

RecordEnd csvRecordEnd(QStringView text, qsizetype at) {
    qsizetype end = text.indexOf(u'\n', at);
    if (end < 0) end = text.size();
    if (!text.sliced(at, end - at).contains(u'"')) return {end, 0, false};
    // A quote opens a quoted field where it comes first in a field (after spaces at most), as csvFields
    // takes it; the field goes on, line breaks and all, to the quote that is not doubled.
    bool quoted = false, fieldStart = true;
    int breaks = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                ++i;
            else if (c == u'"')
                quoted = false;
            else if (c == u'\n')
                ++breaks;
        } else if (c == u'\n') {
            return {i, breaks, false};
        } else if (c == u',' || c == u'\t') {
            fieldStart = true;
        } else if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c != u' ') {
            fieldStart = false;
        }
    }
    return {text.size(), breaks, quoted};
}

std::optional<QString> CsvReader::faultOf(Kind kind) {
    if (kind == Kind::Control) return QStringLiteral("参与者文件不是文本文件");
    if (kind == Kind::OpenQuote) return QStringLiteral("引号没有配对");
    return std::nullopt;
}

CsvReader::Kind CsvReader::split(QStringView record, bool severalLines) {
    // One look at each character: for the commas, and for what no plain row has: a tab, a quote, a control
    // character; and whether the record is blank.
    bool tab = false, quote = false, control = false, blank = true;
    m_commas.clear();
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
            blank = false;
            if (c == u',')
                m_commas << i;
            else if (c == u'"')
                quote = true;
            continue;
        }
        blank = blank && c.isSpace();
        if (c.unicode() > 0x9F) continue;
        tab = tab || c == u'\t';
        // The line breaks of a record of several lines are in its quoted cells.
        const bool lineBreak = severalLines && (c == u'\n' || c == u'\r');
        control = control || (isControlCharacter(c) && c != u'\t' && !lineBreak);
    }
    if (blank) return Kind::Blank;
    if (control) return Kind::Control;
    const QChar separator = tab ? u'\t' : u',';
    m_cells.clear();
    m_unquoted.reset();
    if (quote) {
        m_unquoted = csvFields(record, separator);
        if (!m_unquoted) return Kind::OpenQuote;
        for (const QString& field : std::as_const(*m_unquoted)) m_cells << field;
    } else if (tab) {
        for (const QStringView field : record.tokenize(separator)) m_cells << field.trimmed();
    } else {
        qsizetype start = 0;
        for (const qsizetype comma : std::as_const(m_commas)) {
            m_cells << record.sliced(start, comma - start).trimmed();
            start = comma + 1;
        }
        m_cells << record.sliced(start).trimmed();
    }
    // A row of empty cells (",,," as a spreadsheet writes the rows under a list) is a blank line.
    if (std::all_of(m_cells.begin(), m_cells.end(), [](QStringView cell) { return cell.isEmpty(); }))
        return Kind::Blank;
    return Kind::Row;
}

}  // namespace stafflist
