#include "event.h"

#include <algorithm>
#include <cmath>

#include <QCryptographicHash>
#include <QStringEncoder>

namespace draw {
namespace {

// The staff numbers of the school's event, in the order of its pool.
constexpr const char16_t* kBuiltInNumbers[] = {
    u"6481", u"8999", u"5543", u"9155", u"6352", u"8744", u"4517", u"5323", u"2547", u"2080",  //
    u"8451", u"2003", u"3603", u"3849", u"1122", u"1879", u"6945", u"6043", u"4163", u"5889",  //
    u"1891", u"5570", u"5979", u"4221", u"6442", u"5941", u"7381", u"9407", u"9331", u"5291",  //
    u"1915", u"1429", u"8472", u"4049", u"5980", u"7409", u"2798", u"7946", u"5492", u"4413",  //
    u"1290", u"4712", u"4077", u"4824", u"5967", u"3379", u"7742", u"5490", u"4905", u"6069",  //
    u"9339", u"5704", u"7642", u"9187", u"1794", u"5644", u"5766", u"6570", u"1971", u"9400",  //
    u"6692", u"6370", u"6261", u"7766", u"7368", u"5992", u"3484", u"8147", u"5819", u"9672",  //
    u"7449", u"5977", u"9586", u"6078", u"1109", u"7688", u"6854", u"9519", u"3649", u"9893",  //
    u"9792", u"9726", u"2581", u"7821", u"1798", u"3700", u"6720", u"7988", u"4033", u"1254",  //
    u"3471", u"2114", u"8780", u"1081", u"9307", u"6146", u"3174", u"3637", u"6414", u"9258",
};

// The Blake2b digest of lines of text, each encoded into a block that is hashed when full: a list of a
// million participants is neither joined nor converted whole first.
class Digest {
public:
    explicit Digest(const QByteArray& start) { m_hash.addData(start); }

    void addLine(QStringView text, QStringEncoder& encoder) {
        const qsizetype room = encoder.requiredSpace(text.size()) + 1;
        if (m_used + room > kBlock) flush();
        if (room > kBlock) {  // a line longer than the block, which no field of a file has: hashed as it is
            m_hash.addData(QByteArray(encoder.encode(text)));
            m_hash.addData("\n");
            return;
        }
        char* out = encoder.appendToBuffer(m_block + m_used, text);
        *out++ = '\n';
        m_used = out - m_block;
    }

    QByteArray result() {
        flush();
        return m_hash.result().toHex();
    }

private:
    static constexpr qsizetype kBlock = 16 * 1024;

    void flush() {
        m_hash.addData(QByteArrayView(m_block, m_used));
        m_used = 0;
    }

    QCryptographicHash m_hash{QCryptographicHash::Blake2b_256};
    char m_block[kBlock];
    qsizetype m_used = 0;
};

}  // namespace

Event Event::builtIn() {
    Event event;
    event.prizes = {
        // No text colour of their own: the prize label keeps the design's blue.
        {QStringLiteral("纪念奖"), 20, QColor(0x00, 0xE0, 0x80), {}},
        {QStringLiteral("四等奖"), 20, QColor(0x80, 0x00, 0x80), {}},
        {QStringLiteral("三等奖"), 12, QColor(0x58, 0x30, 0xE0), {}},
        {QStringLiteral("二等奖"), 6, QColor(0xFF, 0x00, 0xFF), {}},
        {QStringLiteral("一等奖"), 1, QColor(0xFF, 0x00, 0x00), {}},
    };
    event.closingEntry = QStringLiteral("完");
    for (const char16_t* number : kBuiltInNumbers) event.participants.append(number);
    return event;
}

int Event::scheduleLength() const {
    int length = 1;  // the closing entry
    for (const Prize& prize : prizes) length += prize.count;
    return length;
}

const Prize* Event::prizeAt(int position) const {
    if (position < 1) return nullptr;
    int last = 0;
    for (const Prize& prize : prizes) {
        last += prize.count;
        if (position <= last) return &prize;
    }
    return nullptr;
}

int Event::winnersAtStop(int position) const {
    int last = 0;
    for (const Prize& prize : prizes) {
        last += prize.count;
        if (position >= 1 && position <= last) return std::min(prize.perStop, last - position + 1);
    }
    return 1;
}

QString Event::scheduleEntry(int position) const {
    const Prize* prize = prizeAt(position);
    return prize ? prize->name : closingEntry;
}

QString Event::prizeNotes() const {
    QString notes = QStringLiteral("奖项说明：");
    for (auto prize = prizes.crbegin(); prize != prizes.crend(); ++prize) {
        // A one-digit count stands in two blanks a side, so that it lines up with the two-digit ones.
        const QString count = QString::number(prize->count);
        const QString blanks = count.size() == 1 ? QStringLiteral("  ") : QStringLiteral(" ");
        notes += QStringLiteral("\r\n") + prize->name + blanks + count + blanks + QStringLiteral("人");
    }
    return notes;
}

namespace {

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double first = relativeLuminance(a), second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableTextOn(const QColor& background) {
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QString Event::nameOf(QStringView number) const {
    const qsizetype place = participants.find(number);
    return place < 0 ? QString() : participants.name(place).toString();
}

QStringList Event::otherCellsOf(QStringView number) const {
    const qsizetype place = participants.find(number);
    QStringList cells;
    for (int i = 0; place >= 0 && i < participants.otherCells(); ++i)
        cells << participants.otherCell(place, i).toString();
    return cells;
}

QString Event::shownCellsOf(QStringView number) const {
    if (shownColumns.isEmpty()) return {};
    const QStringList cells = otherCellsOf(number);
    QStringList shown;
    for (const QString& column : shownColumns) {
        const qsizetype at = otherColumns.indexOf(column);
        if (at >= 0 && at < cells.size() && !cells.at(at).isEmpty()) shown << cells.at(at);
    }
    return shown.join(QStringLiteral("　"));
}

QByteArray Event::identity() const {
    // Every field on a line of its own, so that no two different events run together into the same bytes:
    // no field holds a line break (names and staff numbers come from lines of a file, prizes are short).
    QByteArray fields = "prizes " + QByteArray::number(prizes.size()) + '\n';
    for (const Prize& prize : prizes)
        // A prize of one winner a stop says nothing of it: its identity is that of the same prize in a file
        // that gives no per_stop.
        fields += prize.name.toUtf8() + '\n' + QByteArray::number(prize.count) +
                  (prize.perStop == 1 ? QByteArray() : " per stop " + QByteArray::number(prize.perStop)) +
                  '\n' + prize.colour.name().toLatin1() + '\n';
    fields += closingEntry.toUtf8() + '\n';
    fields += "participants " + QByteArray::number(participants.size()) + '\n';
    Digest digest(fields);
    // Staff numbers are digits and Latin letters, one byte each.
    QStringEncoder latin1(QStringEncoder::Latin1, QStringEncoder::Flag::Stateless);
    participants.forEach(0, [&](QStringView number) { digest.addLine(number, latin1); });
    if (checkable) digest.addLine(u"checkable", latin1);
    // Names go in only where there are any, so that the built-in event keeps its identity.
    if (participants.hasNames()) {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        digest.addLine(u"names", latin1);
        participants.forEach(1, [&](QStringView name) { digest.addLine(name, utf8); });
    }
    return digest.result();
}

}  // namespace draw
