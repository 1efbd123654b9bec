/*
 * Splits XML from a device into start tags, end tags and runs of text, one for each call of
 * next(), reading in chunks so that a large document need not be in memory at once. Bytes gather
 * in m_buffer, and m_at marks the first one not yet consumed; next() has fill() and find() bring
 * in what the token at hand needs, then moves m_at past it. Name, text and attributes are views
 * into that buffer, so they have to be used or copied before the next call. End tags are not
 * matched against their start tags here.
 */
#include "xmlscanner.h"

#include <QChar>

namespace stafflist {
namespace {

constexpr qsizetype kChunk = 256 * 1024;
constexpr qsizetype kMaxToken = 16 * 1024 * 1024;  // a tag, or a text between tags

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Cuts after the last colon, so x:row and row both give row; the namespace behind a prefix is not
// looked up.
QByteArrayView localName(QByteArrayView name) {
    for (qsizetype at = name.size() - 1; at >= 0; --at)
        if (name.at(at) == ':') return name.sliced(at + 1);
    return name;
}

// UTF-8 text with its entities and character references resolved; one that is none of these stays as
// written.
QString decoded(QByteArrayView bytes) {
    if (!bytes.contains('&')) return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype from = 0;
    for (qsizetype amp = bytes.indexOf('&'); amp >= 0; amp = bytes.indexOf('&', from)) {
        text += QString::fromUtf8(bytes.sliced(from, amp - from));
        const qsizetype semicolon = bytes.indexOf(';', amp);
        // A reference has to close within 12 bytes of its ampersand; otherwise entity stays empty
        // and matches nothing below, and a bare & is not paired with a semicolon far behind it.
        const QByteArrayView entity = semicolon > amp && semicolon - amp <= 12
                                          ? bytes.sliced(amp + 1, semicolon - amp - 1)
                                          : QByteArrayView();
        // 0 means nothing was recognised, so a reference to character 0 stays as written too.
        char32_t code = 0;
        if (entity == "amp")
            code = '&';
        else if (entity == "lt")
            code = '<';
        else if (entity == "gt")
            code = '>';
        else if (entity == "quot")
            code = '"';
        else if (entity == "apos")
            code = '\'';
        else if (entity.startsWith('#')) {
            bool ok = false;
            const bool hex = entity.startsWith("#x") || entity.startsWith("#X");
            // &#x41; leaves 41, read in base 16 as 65, an A. Surrogate halves and values past
            // 0x10FFFF are no characters and are refused below.
            const uint value = entity.sliced(hex ? 2 : 1).toByteArray().toUInt(&ok, hex ? 16 : 10);
            if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) code = value;
        }
        if (code) {
            text += QString::fromUcs4(&code, 1);
            from = semicolon + 1;
        } else {
            text += QLatin1Char('&');
            // Only the ampersand is consumed, so in &&lt; the first & stays and the second still
            // gives <. Resolved text is not scanned again: &amp;lt; ends as &lt;.
            from = amp + 1;
        }
    }
    text += QString::fromUtf8(bytes.sliced(from));
    return text;
}

}  // namespace

// Makes at least needed bytes available from m_at on; false where the device ends first or the
// token would pass kMaxToken. Reading shifts the buffer, so across a call only offsets from m_at
// stay good, not pointers or views.
bool XmlScanner::fill(qsizetype needed) {
    while (m_buffer.size() - m_at < needed) {
        if (m_ended || needed > kMaxToken) return false;
        m_buffer.remove(0, m_at);  // what was read goes; a token's bytes stay together
        m_at = 0;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kChunk);
        const qint64 got = m_device->read(m_buffer.data() + had, kChunk);
        // read() gives -1 on an error; unclamped, that would cut off a byte already held.
        m_buffer.resize(had + std::max<qint64>(got, 0));
        m_ended = got <= 0;  // a fault of the device is its own to tell
    }
    return true;
}

// The result is an offset from m_at, which stays right when fill() shifts the buffer.
qsizetype XmlScanner::find(QByteArrayView what, qsizetype from) {
    for (;;) {
        const qsizetype found = QByteArrayView(m_buffer).sliced(m_at).indexOf(what, from);
        if (found >= 0) return found;
        const qsizetype available = m_buffer.size() - m_at;
        // Only the new bytes are searched, plus a possible split match: for ]]> with 100 bytes
        // held, the search resumes at 98.
        from = std::max<qsizetype>(from, available - what.size() + 1);
        if (!fill(available + 1)) return -1;
    }
}

XmlScanner::Token XmlScanner::next() {
    if (m_closePending) {  // the name of <a/> is still where it was: nothing was read since
        m_closePending = false;
        return m_token = Token::End;
    }
    for (;;) {
        if (!fill(1)) return m_token = Token::EndOfDocument;
        if (m_buffer.at(m_at) != '<') {
            qsizetype end = find("<", 0);
            if (end < 0) {
                // find() fails both for a text that is too long and at the document's end; the
                // size tells them apart, and at the end the rest is the text.
                if (m_buffer.size() - m_at >= kMaxToken) return fail();
                end = m_buffer.size() - m_at;
            }
            m_text = QByteArrayView(m_buffer).sliced(m_at, end);
            m_cdata = false;
            m_at += end;
            return m_token = Token::Text;
        }
        if (!fill(2)) return fail();
        const char second = m_buffer.at(m_at + 1);
        if (second == '?' || second == '!') {
            if (fill(9) && QByteArrayView(m_buffer).sliced(m_at).startsWith("<![CDATA[")) {
                const qsizetype end = find("]]>", 9);
                if (end < 0) return fail();
                m_text = QByteArrayView(m_buffer).sliced(m_at + 9, end - 9);
                m_cdata = true;
                m_at += end + 3;
                return m_token = Token::Text;
            }
            const bool comment = fill(4) && QByteArrayView(m_buffer).sliced(m_at).startsWith("<!--");
            // A DOCTYPE's internal subset, in brackets before its first '>', may hold '>'.
            const qsizetype close = second == '!' && !comment ? find(">", 2) : -1;
            const qsizetype bracket =
                close > 0 ? QByteArrayView(m_buffer).sliced(m_at, close).indexOf('[') : qsizetype(-1);
            // In <!DOCTYPE a [<!ENTITY b "c">]> the first > closes the entity; the bracket before
            // it makes ]> the end to look for.
            const QByteArrayView end = second == '?'                     ? QByteArrayView("?>")
                                       : comment                         ? QByteArrayView("-->")
                                       : bracket >= 0 && bracket < close ? QByteArrayView("]>")
                                                                         : QByteArrayView(">");
            const qsizetype at = find(end, 2);
            if (at < 0) return fail();
            m_at += at + end.size();
            continue;
        }
        // An element's tag, to its '>' outside quoted attribute values; the buffer filled only where the tag
        // goes past what it holds.
        qsizetype end = 1;
        // quote and end live outside the inner loop, so a tag cut by a chunk's edge resumes where
        // it stopped, even inside a quoted value. data is fetched anew each round because fill()
        // may move the bytes.
        for (char quote = 0;;) {
            const char* const data = m_buffer.constData() + m_at;
            const qsizetype available = m_buffer.size() - m_at;
            for (; end < available; ++end) {
                const char c = data[end];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (end < available) break;
            if (!fill(end + 1)) return fail();
        }
        // For <c r="A1"/> end is 10, tag is c r="A1"/ and m_at moves by 11. With the slash
        // chopped, the name is c and the rest its attributes; the next call gives the End.
        QByteArrayView tag = QByteArrayView(m_buffer).sliced(m_at + 1, end - 1);
        m_at += end + 1;
        if (tag.startsWith('/')) {
            m_name = localName(tag.sliced(1).trimmed());
            return m_token = Token::End;
        }
        m_closePending = tag.endsWith('/');
        if (m_closePending) tag.chop(1);
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && !isSpace(tag.at(nameEnd))) ++nameEnd;
        if (nameEnd == 0) return fail();
        m_name = localName(tag.first(nameEnd));
        m_attributes = tag.sliced(nameEnd);
        return m_token = Token::Start;
    }
}

QString XmlScanner::attribute(QByteArrayView wanted) const {
    return decoded(rawAttribute(wanted));
}

// Walks key and quoted value pairs and gives the first whose local name fits, so id also finds
// r:id. The value is still undecoded; a missing attribute and an empty one both come out empty.
QByteArrayView XmlScanner::rawAttribute(QByteArrayView wanted) const {
    const QByteArrayView all = m_attributes;
    qsizetype at = 0;
    while (at < all.size()) {
        while (at < all.size() && isSpace(all.at(at))) ++at;
        const qsizetype keyStart = at;
        while (at < all.size() && all.at(at) != '=' && !isSpace(all.at(at))) ++at;
        const QByteArrayView key = all.sliced(keyStart, at - keyStart);
        while (at < all.size() && (isSpace(all.at(at)) || all.at(at) == '=')) ++at;
        if (at >= all.size() || (all.at(at) != '"' && all.at(at) != '\'')) break;
        const char quote = all.at(at);
        const qsizetype valueEnd = all.indexOf(quote, at + 1);
        if (valueEnd < 0) break;
        if (localName(key) == wanted) return all.sliced(at + 1, valueEnd - at - 1);
        // Going on behind the closing quote keeps an = or a space inside a value from being taken
        // for another key.
        at = valueEnd + 1;
    }
    return {};
}

// CDATA is literal, so &lt; in it stays as written. Comments and CDATA sections split an element's
// text into several tokens, which the caller has to join.
QString XmlScanner::text() const {
    return m_cdata ? QString::fromUtf8(m_text) : decoded(m_text);
}

}  // namespace stafflist
