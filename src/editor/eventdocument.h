#pragma once

// An event file as the event editor changes it: the text itself, edited where a value stands, so that the
// organiser's comments, the order of the lines and every key the editor does not show stay as they were.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace editor {

// Values as TOML writes them.
QByteArray tomlString(const QString& text);
QByteArray tomlStrings(const QStringList& texts);

class EventDocument {
public:
    explicit EventDocument(QByteArray text = {});

    const QByteArray& text() const { return m_text; }

    // A top-level key's value, as the file has it; nothing where the key is not there or is of another kind.
    std::optional<QString> string(const QByteArray& key) const;
    std::optional<qint64> integer(const QByteArray& key) const;
    std::optional<bool> boolean(const QByteArray& key) const;
    QStringList strings(const QByteArray& key) const;

    // Sets a top-level key to a value written as TOML (tomlString(), a number, true): in its place where the
    // key is there, with its comment, else after the last top-level key. Removes it, with its line.
    void set(const QByteArray& key, const QByteArray& value);
    void remove(const QByteArray& key);

    // The prizes, each with the place of its [[prizes]] table in the file, which keeps the table's comments
    // and other keys where the prizes are reordered.
    struct Prize {
        QString name;
        int count = 1;
        int perStop = 1;
        QString colour;   // #RRGGBB, or empty for the program's
        int origin = -1;  // the table's index among the file's prizes; -1 for a new prize
        bool operator==(const Prize&) const = default;
    };
    QList<Prize> prizes() const;
    void setPrizes(const QList<Prize>& prizes);

private:
    struct Statement {
        int table = -1;  // the index of the table header it is under; -1 for the top level
        QByteArray key;
        qsizetype lineBegin = 0, valueBegin = 0, valueEnd = 0, lineEnd = 0;
    };
    struct Header {
        QByteArray name;
        bool array = false;
        qsizetype begin = 0, lineEnd = 0;
    };
    struct Layout {
        QList<Statement> statements;
        QList<Header> headers;
    };
    Layout scan() const;
    std::optional<Statement> find(const Layout& layout, int table, const QByteArray& key) const;
    // The text of a key set to value in the table, or removed where value is empty.
    void setIn(int table, const QByteArray& key, const QByteArray& value);

    QByteArray m_text;
    QByteArray m_newline = "\n";
};

}  // namespace editor
