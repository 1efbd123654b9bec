/*
 * Reads and edits settings in TOML text, changing only the bytes an edit needs, so that comments,
 * spacing and the order of keys survive. Each getter parses the whole text anew with the toml
 * library. Writing goes through scan, which finds where headers, keys and values stand without
 * judging the syntax, and setIn, which splices m_text there. Offsets from a scan hold only until
 * m_text changes, so each edit scans again. setPrizes cuts the prize tables out, edits each as a
 * small document of its own and puts them back in the new order.
 */
#include "eventdocument.h"

#include <sstream>
#include <toml.hpp>

namespace editor {
namespace {

// Text that is not valid TOML gives nullopt, and the getters then answer as if the key were
// absent.
std::optional<toml::value> parsed(const QByteArray& text) {
    try {
        std::istringstream stream(text.toStdString());
        return toml::parse(stream, "event");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The pointer leads into root, so a caller must keep the parsed value in a local for as long as it
// uses the result.
const toml::value* topLevel(const std::optional<toml::value>& root, const QByteArray& key) {
    if (!root || !root->is_table()) return nullptr;
    const auto& table = root->as_table();
    const auto found = table.find(key.toStdString());
    return found == table.end() ? nullptr : &found->second;
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Where a string that starts at i ends (just past its closing quotes).
qsizetype stringEnd(const QByteArray& text, qsizetype i) {
    const char quote = text[i];
    // text[i] must be a quote. An empty string has only two in a row, so it counts as single-line
    // and ends at i + 2.
    const bool multiline = text.mid(i, 3) == QByteArray(3, quote);
    const QByteArray close = multiline ? QByteArray(3, quote) : QByteArray(1, quote);
    for (qsizetype j = i + close.size(); j < text.size(); ++j) {
        // Only double-quoted strings have escapes: in "a\"b" the middle quote is stepped over,
        // while 'C:\' ends at its second quote.
        if (quote == '"' && text[j] == '\\') {
            ++j;
            continue;
        }
        if (!multiline && text[j] == '\n') return j;  // unclosed: the parser will say so
        if (text.mid(j, close.size()) == close) {
            // For """a""""" the match is at the first of the five closing quotes: end starts at j
            // + 3 and moves on by two, so that the string's own two quotes stay inside it.
            qsizetype end = j + close.size();
            // A multi-line string may end in up to two quotes of its own before its closing three.
            while (multiline && end < text.size() && text[end] == quote && end - j < 5) ++end;
            return end;
        }
    }
    return text.size();
}

// Serves both kinds of line ending, as each has \n last. A final line without one ends at the size
// of the text.
qsizetype lineEndAfter(const QByteArray& text, qsizetype i) {
    const qsizetype newline = text.indexOf('\n', i);
    return newline < 0 ? text.size() : newline + 1;
}

}  // namespace

QByteArray tomlString(const QString& text) {
    QByteArray out = "\"";
    // Goes by code points, not UTF-16 units, so that a character stored as a surrogate pair
    // becomes one valid UTF-8 sequence.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
            case U'"':
                out += "\\\"";
                break;
            case U'\\':
                out += "\\\\";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F)
                    out += "\\u" + QByteArray::number(uint(c), 16).rightJustified(4, '0');
                else
                    out += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    return out + '"';
}

// An empty list gives [], which setIn stores as a value; only an empty byte array makes it remove
// the key.
QByteArray tomlStrings(const QStringList& texts) {
    QByteArrayList items;
    for (const QString& text : texts) items << tomlString(text);
    return '[' + items.join(", ") + ']';
}

EventDocument::EventDocument(QByteArray text) : m_text(std::move(text)) {
    // One CRLF anywhere is enough for added lines to end the same way; existing lines are not
    // converted.
    if (m_text.contains("\r\n")) m_newline = "\r\n";
}

// At the top of the outer loop i is at the start of a line, and each branch moves it past a line
// break or to the end of the text, so malformed lines cannot stall the loop.
EventDocument::Layout EventDocument::scan() const {
    Layout layout;
    const QByteArray& t = m_text;
    qsizetype i = 0;
    while (i < t.size()) {
        // At the start of a line: blanks, then a comment, a table header, a key, or nothing.
        const qsizetype lineBegin = i;
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
        if (i >= t.size()) break;
        if (t[i] == '\n' || t[i] == '\r' || t[i] == '#') {
            i = lineEndAfter(t, i);
            continue;
        }
        if (t[i] == '[') {
            Header header;
            header.begin = lineBegin;
            header.array = i + 1 < t.size() && t[i + 1] == '[';
            qsizetype j = i + (header.array ? 2 : 1);
            const qsizetype nameBegin = j;
            // Quoted parts are stepped over whole, so a bracket inside a quoted name does not end
            // the header.
            while (j < t.size() && t[j] != ']' && t[j] != '\n')
                j = (t[j] == '"' || t[j] == '\'') ? stringEnd(t, j) : j + 1;
            header.name = t.mid(nameBegin, j - nameBegin).trimmed();
            header.lineEnd = lineEndAfter(t, j);
            layout.headers << header;
            i = header.lineEnd;
            continue;
        }
        Statement statement;
        // The index of the latest header, or -1 before the first: that is the top level, which set
        // and remove work on.
        statement.table = int(layout.headers.size()) - 1;
        statement.lineBegin = lineBegin;
        qsizetype j = i;
        while (j < t.size() && t[j] != '=' && t[j] != '\n')
            j = (t[j] == '"' || t[j] == '\'') ? stringEnd(t, j) : j + 1;
        // The key is kept as written, and find compares it in that form.
        statement.key = t.mid(i, j - i).trimmed();
        if (j >= t.size() || t[j] != '=') {  // no value: the parser will say so
            i = lineEndAfter(t, j);
            continue;
        }
        ++j;
        while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
        statement.valueBegin = j;
        // Line breaks and comments are part of a value only inside brackets. For "count = 3  #
        // three" the value is just 3: last stays behind the 3 while j passes the blanks, and the #
        // ends the loop at depth 0.
        int depth = 0;
        qsizetype last = j;  // just past the value's last character so far
        while (j < t.size()) {
            const char c = t[j];
            if (c == '"' || c == '\'') {
                j = stringEnd(t, j);
                last = j;
            } else if (c == '#') {
                if (depth == 0) break;
                // Skipping the whole comment keeps a bracket or quote in it from being counted.
                j = lineEndAfter(t, j);
            } else if (c == '\n' || c == '\r') {
                if (depth == 0) break;
                ++j;
            } else {
                if (c == '[' || c == '{') ++depth;
                if ((c == ']' || c == '}') && depth > 0) --depth;
                ++j;
                if (c != ' ' && c != '\t') last = j;
            }
        }
        statement.valueEnd = last;
        // Takes in a comment behind the value, so setIn removes it with the line, while replacing
        // the value leaves it alone.
        statement.lineEnd = lineEndAfter(t, j);
        layout.statements << statement;
        i = statement.lineEnd;
    }
    return layout;
}

std::optional<EventDocument::Statement> EventDocument::find(const Layout& layout, int table,
                                                            const QByteArray& key) const {
    for (const Statement& statement : layout.statements) {
        if (statement.table == table && statement.key == key) return statement;
    }
    return std::nullopt;
}

// table is -1 or the index of a header in the present text. An empty value removes the key;
// removing an absent key changes nothing.
void EventDocument::setIn(int table, const QByteArray& key, const QByteArray& value) {
    const Layout layout = scan();
    if (const auto statement = find(layout, table, key)) {
        if (value.isEmpty())
            m_text.remove(statement->lineBegin, statement->lineEnd - statement->lineBegin);
        else
            m_text.replace(statement->valueBegin, statement->valueEnd - statement->valueBegin, value);
        return;
    }
    if (value.isEmpty()) return;
    // A new key after the table's last, or at the top of its table.
    qsizetype at = table < 0 ? 0 : layout.headers.at(table).lineEnd;
    // The last statement of the table wins. For table -1 without keys, at stays 0, because a key
    // put after a header would belong to that header's table.
    for (const Statement& statement : layout.statements) {
        if (statement.table == table) at = statement.lineEnd;
    }
    QByteArray line = key + " = " + value + m_newline;
    // Text may end without a line break, and the new key would then run on from the last line.
    if (at > 0 && m_text[at - 1] != '\n') line.prepend(m_newline);
    m_text.insert(at, line);
}

void EventDocument::set(const QByteArray& key, const QByteArray& value) {
    setIn(-1, key, value);
}

void EventDocument::remove(const QByteArray& key) {
    setIn(-1, key, {});
}

// An absent key, a value of another type and text that cannot be parsed all give nullopt.
std::optional<QString> EventDocument::string(const QByteArray& key) const {
    const auto root = parsed(m_text);
    const toml::value* value = topLevel(root, key);
    if (!value || !value->is_string()) return std::nullopt;
    return fromUtf8(value->as_string().str);
}

std::optional<qint64> EventDocument::integer(const QByteArray& key) const {
    const auto root = parsed(m_text);
    const toml::value* value = topLevel(root, key);
    if (!value || !value->is_integer()) return std::nullopt;
    return value->as_integer();
}

std::optional<bool> EventDocument::boolean(const QByteArray& key) const {
    const auto root = parsed(m_text);
    const toml::value* value = topLevel(root, key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->as_boolean();
}

QStringList EventDocument::strings(const QByteArray& key) const {
    const auto root = parsed(m_text);
    const toml::value* value = topLevel(root, key);
    QStringList list;
    if (!value || !value->is_array()) return list;
    // Items that are not strings are passed over.
    for (const toml::value& item : value->as_array())
        if (item.is_string()) list << fromUtf8(item.as_string().str);
    return list;
}

QList<EventDocument::Prize> EventDocument::prizes() const {
    const auto root = parsed(m_text);
    const toml::value* list = topLevel(root, "prizes");
    QList<Prize> prizes;
    if (!list || !list->is_array()) return prizes;
    for (const toml::value& entry : list->as_array()) {
        Prize prize;
        // The entry's place in the file, by which setPrizes finds its table again. An entry that
        // is not a table still adds a prize, so that the places after it stay right.
        prize.origin = int(prizes.size());
        if (entry.is_table()) {
            const auto& table = entry.as_table();
            const auto text = [&table](const char* key) {
                const auto found = table.find(key);
                return found != table.end() && found->second.is_string()
                           ? fromUtf8(found->second.as_string().str)
                           : QString();
            };
            const auto number = [&table](const char* key, int otherwise) {
                const auto found = table.find(key);
                return found != table.end() && found->second.is_integer() ? int(found->second.as_integer())
                                                                          : otherwise;
            };
            prize.name = text("name");
            prize.colour = text("colour");
            prize.count = number("count", 1);
            prize.perStop = number("per_stop", 1);
        }
        prizes << prize;
    }
    return prizes;
}

void EventDocument::setPrizes(const QList<Prize>& prizes) {
    // Each prize's table, as the file has it (its comments and other keys with it), or a new one; then the
    // tables in their new order where the first of them stood.
    setIn(-1, "prizes", {});  // prizes written as an inline array are written anew as tables
    const Layout layout = scan();
    QList<QByteArray> blocks;
    qsizetype first = -1;
    // Goes backwards, so that cutting a table out leaves the offsets of the earlier headers valid.
    // Prepending restores the file's order, and first ends up at the earliest prize table.
    for (qsizetype h = layout.headers.size() - 1; h >= 0; --h) {
        const Header& header = layout.headers.at(h);
        if (!header.array || header.name != "prizes") continue;
        const qsizetype end = h + 1 < layout.headers.size() ? layout.headers.at(h + 1).begin : m_text.size();
        blocks.prepend(m_text.mid(header.begin, end - header.begin));
        m_text.remove(header.begin, end - header.begin);
        first = header.begin;
    }
    // Without prize tables, the new ones go to the end of the text.
    if (first < 0) first = m_text.size();
    QByteArray tables;
    for (const Prize& prize : prizes) {
        // A prize whose origin matches no table starts from a bare header. A table that no prize
        // refers to is not put back, which is how a prize is deleted.
        EventDocument block(prize.origin >= 0 && prize.origin < blocks.size() ? blocks.at(prize.origin)
                                                                              : "[[prizes]]" + m_newline);
        // Set by hand, because a new block, or one without a line break, may not show which line
        // ending the file uses.
        block.m_newline = m_newline;
        // Header 0 is the block's own, as each block begins with it. In a new table these calls
        // also fix the order of the keys, since each goes after the last.
        block.setIn(0, "name", tomlString(prize.name));
        block.setIn(0, "count", QByteArray::number(prize.count));
        // Left out at 1, which is what prizes reads where the key is absent.
        block.setIn(0, "per_stop", prize.perStop > 1 ? QByteArray::number(prize.perStop) : QByteArray());
        block.setIn(0, "colour", prize.colour.isEmpty() ? QByteArray() : tomlString(prize.colour));
        QByteArray text = block.text();
        // The file's last table may lack a line break, and another table may now follow it.
        if (!text.endsWith('\n')) text += m_newline;
        // A blank line between tables, as a person writes them.
        if (!tables.isEmpty() && !tables.endsWith(m_newline + m_newline)) tables += m_newline;
        tables += text;
    }
    // If the text before does not end its line, one break is added so that the header starts its
    // own. If it ends in a single break, the next step adds another to make a blank line.
    if (first > 0 && !m_text.left(first).endsWith('\n')) tables.prepend(m_newline);
    if (first > 0 && !m_text.left(first).endsWith(m_newline + m_newline) && !tables.startsWith(m_newline))
        tables.prepend(m_newline);
    m_text.insert(first, tables);
}

}  // namespace editor
