#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

namespace stafflist {

// Reads the XML of a workbook's sheet and shared strings a token at a time, from a device that unpacks it a
// piece at a time. Qt's QXmlStreamReader reads them at 27 MB a second, and a sheet of a million people is
// 70 MB: a goal is an .xlsx read within three times the same people's CSV. It knows what these parts hold
// (elements, attributes, text, the five entities and character references, CDATA), skips comments,
// processing instructions and a DOCTYPE without expanding anything they declare, and never recurses.
// Names are local names, without their prefix.
class XmlScanner {
public:
    enum class Token { Start, End, Text, EndOfDocument, Error };

    explicit XmlScanner(QIODevice* device) : m_device(device) {}

    Token next();
    // Of Start and End: the element's local name.
    QByteArrayView name() const { return m_name; }
    // Of Start: the value of the attribute of this local name, its entities resolved; empty where it has
    // none.
    QString attribute(QByteArrayView localName) const;
    // The same as written, for the values that are names and numbers ("A12", "s", "1"): no string made.
    QByteArrayView rawAttribute(QByteArrayView localName) const;
    // Of Text: the characters.
    QString text() const;

private:
    bool fill(qsizetype needed);  // at least needed bytes from m_at on, unless the part ends first
    qsizetype find(QByteArrayView what, qsizetype from);  // in the buffer, filling it; -1 at the end
    Token fail() { return m_token = Token::Error; }

    QIODevice* m_device;
    QByteArray m_buffer;
    qsizetype m_at = 0;  // where the next token starts
    bool m_ended = false;
    Token m_token = Token::Error;
    QByteArrayView m_name, m_attributes, m_text;
    bool m_cdata = false;
    bool m_closePending = false;  // after <a/>: its End
};

}  // namespace stafflist
