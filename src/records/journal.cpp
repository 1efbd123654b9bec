#include "journal.h"

#include "draw/checkable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace records {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr char kSeparator = '\t';
constexpr int kChecksumLength = 8;

// Of a line's payload, linked to the line before by that line's checksum: a line taken out, put in or moved
// breaks the chain from there on. Journals before version 4, and every header, link to nothing.
QByteArray checksum(const QByteArray& payload, const QByteArray& previous) {
    const QByteArray linked = previous.isEmpty() ? payload : previous + ' ' + payload;
    return QCryptographicHash::hash(linked, QCryptographicHash::Sha256).toHex().left(kChecksumLength);
}

// A field holds no tab and no line break of its own.
QByteArray escaped(const QString& field) {
    QByteArray out;
    for (char c : field.toUtf8()) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(QByteArrayView field) {
    // Most fields escape nothing: decoded where they lie.
    if (!field.contains('\\')) {
        if (!field.isValidUtf8()) return std::nullopt;
        return QString::fromUtf8(field);
    }
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(out);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

QByteArray line(const QStringList& fields, const QByteArray& previous = {}) {
    QByteArray payload;
    for (const QString& field : fields) {
        if (!payload.isEmpty()) payload += kSeparator;
        payload += escaped(field);
    }
    return checksum(payload, previous) + ' ' + payload + '\n';
}

// The fields of one line, where they lie in the file, each one known to be text this program writes.
class Fields {
public:
    qsizetype size() const { return m_raw.size(); }
    bool is(qsizetype i, QLatin1StringView kind) const { return m_raw[i] == QByteArrayView(kind); }
    bool isEmpty(qsizetype i) const { return m_raw[i].isEmpty(); }
    QString text(qsizetype i) const { return *unescaped(m_raw[i]); }
    template <typename Integer>
    Integer number(qsizetype i, bool* ok) const {
        // Numbers are written in digits alone, with a sign at most.
        if (m_raw[i].contains('\\')) {
            *ok = false;
            return 0;
        }
        if constexpr (sizeof(Integer) > sizeof(int))
            return m_raw[i].toLongLong(ok);
        else
            return m_raw[i].toInt(ok);
    }

    // The fields of a line whose checksum holds, linked to the line before (none for a journal that is not
    // chained, and for its first line); nothing if it does not, or a field is no text.
    static std::optional<Fields> of(QByteArrayView text, QByteArrayView previous) {
        if (text.size() < kChecksumLength + 1 || text[kChecksumLength] != ' ') return std::nullopt;
        const QByteArrayView payload = text.sliced(kChecksumLength + 1);
        if (checksum(payload.toByteArray(), previous.toByteArray()) != text.first(kChecksumLength))
            return std::nullopt;
        Fields fields;
        for (qsizetype from = 0;;) {
            const qsizetype end = payload.indexOf(kSeparator, from);
            const QByteArrayView field = payload.sliced(from, (end < 0 ? payload.size() : end) - from);
            if (!unescaped(field)) return std::nullopt;
            fields.m_raw << field;
            if (end < 0) return fields;
            from = end + 1;
        }
    }

private:
    QList<QByteArrayView> m_raw;
};

using Verdict = JournalContents::Verdict;

// Takes one record into the contents; false if the line is no record this version writes.
bool take(const Fields& f, JournalContents& contents) {
    // Stops carry the time they were recorded from version 3 on, as milliseconds since 1970 UTC.
    if ((f.is(0, "stop"_L1) || f.is(0, "end"_L1)) && (f.size() == 4 || f.size() == 5)) {
        bool number = false;
        const int position = f.number<int>(1, &number);
        if (!number || position < 1) return false;
        QDateTime at;
        if (f.size() == 5 && !f.isEmpty(4)) {
            const qint64 ms = f.number<qint64>(4, &number);
            if (!number) return false;
            at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        }
        const bool closing = f.is(0, "end"_L1);
        contents.entries << draw::Stop{position, f.text(2), f.text(3), closing, at};
        contents.winners += closing ? 0 : 1;
    } else if (f.is(0, "stops"_L1) && f.size() >= 6) {
        // A stop of several winners: the first position, the prize, the time, then the winners in order.
        bool number = false, time = false;
        const int position = f.number<int>(1, &number);
        const qint64 ms = f.number<qint64>(3, &time);
        if (!number || !time || position < 1) return false;
        const int together = int(f.size()) - 4;
        const QString prize = f.text(2);
        for (int j = 0; j < together; ++j)
            contents.entries << draw::Stop{
                position + j, prize, f.text(4 + j), false, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC),
                together};
        contents.winners += together;
    } else if (f.is(0, "void"_L1) && f.size() == 4) {
        // A void whose time reads as no number stands, at 1970's first instant: its time is unknown.
        bool number = false, timeRead = false;
        const int position = f.number<int>(1, &number);
        const qint64 ms = f.number<qint64>(3, &timeRead);
        if (!number || position < 1) return false;
        contents.entries << draw::Voided{
            position, f.text(2), f.isEmpty(3) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
        contents.winners -= 1;
    } else if (f.is(0, "seed"_L1) && f.size() == 2 && contents.seed.isEmpty()) {
        contents.seed = QByteArray::fromHex(f.text(1).toLatin1());
        if (contents.seed.size() != draw::checkable::kSeedBytes) return false;
        contents.commitment = draw::checkable::commitment(contents.seed);
    } else if (f.is(0, "commitment"_L1) && f.size() == 2 && contents.commitment.isEmpty()) {
        contents.commitment = f.text(1).toLatin1();
        if (QByteArray::fromHex(contents.commitment).toHex() != contents.commitment ||
            contents.commitment.size() != 64)
            return false;
    } else if (f.is(0, "digits"_L1) && (f.size() == 2 || f.size() == 3) &&
               contents.audienceDigits.isEmpty()) {
        contents.audienceDigits = f.text(1);
        if (f.size() == 3) {
            // The seed that the commitment before it promised, or nothing to trust.
            contents.seed = QByteArray::fromHex(f.text(2).toLatin1());
            if (contents.seed.size() != draw::checkable::kSeedBytes ||
                draw::checkable::commitment(contents.seed) != contents.commitment)
                return false;
        }
    } else if (f.is(0, "clear"_L1) && f.size() == 1) {
        contents.entries << Cleared{};
    } else if (f.is(0, "save"_L1) && f.size() == 2) {
        contents.saveFileName = f.text(1);
    } else if (f.is(0, "abandoned"_L1) && (f.size() == 3 || f.size() == 4)) {
        bool number = false;
        const int winners = f.number<int>(2, &number);
        if (!number || winners < 0) return false;
        contents.abandoned << Abandoned{f.text(1), winners,
                                        f.size() == 4 ? f.text(3).toLatin1() : QByteArray()};
    } else if (f.is(0, "screen"_L1) && f.size() == 2 && (f.is(1, "full"_L1) || f.is(1, "window"_L1))) {
        contents.fullScreen = f.is(1, "full"_L1);
    } else if (f.is(0, "exit"_L1) && f.size() == 1) {
        contents.verdict = Verdict::Finished;
    } else {
        return false;
    }
    return true;
}

}  // namespace

QByteArray journalHeader(const QDateTime& started, const QByteArray& identity, int version) {
    return line({QStringLiteral("start"), QString::number(version), started.toString(Qt::ISODateWithMs),
                 QString::fromLatin1(identity)});
}

QByteArray journalLine(const JournalRecord& record, const QByteArray& previous) {
    if (const auto* stop = std::get_if<draw::Stop>(&record))
        return line({stop->closing ? QStringLiteral("end") : QStringLiteral("stop"),
                     QString::number(stop->position), stop->prize, stop->number,
                     stop->at.isValid() ? QString::number(stop->at.toMSecsSinceEpoch()) : QString()},
                    previous);
    if (const auto* stops = std::get_if<draw::Stops>(&record)) {
        const draw::Stop& first = stops->winners.constFirst();
        QStringList fields{QStringLiteral("stops"), QString::number(first.position), first.prize,
                           QString::number(first.at.toMSecsSinceEpoch())};
        for (const draw::Stop& stop : stops->winners) fields << stop.number;
        return line(fields, previous);
    }
    if (std::holds_alternative<Cleared>(record)) return line({QStringLiteral("clear")}, previous);
    if (const auto* commitment = std::get_if<Commitment>(&record))
        return line({QStringLiteral("commitment"), QString::fromLatin1(commitment->commitment)}, previous);
    if (const auto* digits = std::get_if<AudienceDigits>(&record))
        return line({QStringLiteral("digits"), digits->digits, QString::fromLatin1(digits->seed.toHex())},
                    previous);
    if (const auto* voided = std::get_if<draw::Voided>(&record))
        return line({QStringLiteral("void"), QString::number(voided->position), voided->number,
                     voided->at.isValid() ? QString::number(voided->at.toMSecsSinceEpoch()) : QString()},
                    previous);
    if (const auto* screen = std::get_if<Screen>(&record))
        return line({QStringLiteral("screen"),
                     screen->fullScreen ? QStringLiteral("full") : QStringLiteral("window")},
                    previous);
    if (const auto* saved = std::get_if<Saved>(&record))
        return line({QStringLiteral("save"), saved->fileName}, previous);
    if (const auto* abandoned = std::get_if<Abandoned>(&record))
        return line({QStringLiteral("abandoned"), abandoned->journal, QString::number(abandoned->winners),
                     QString::fromLatin1(abandoned->commitment)},
                    previous);
    return line({QStringLiteral("exit")}, previous);
}

JournalContents readJournal(const QString& path, const QByteArray& identity) {
    JournalContents contents;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return contents;  // Unreadable
    if (file.size() > Journal::kMaxBytes) {
        contents.verdict = Verdict::TooLarge;
        return contents;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return contents;

    // Lines that end in a line break are whole; what follows the last one is a record cut short.
    QList<QByteArrayView> lines;
    for (qsizetype from = 0, end; (end = bytes.indexOf('\n', from)) >= 0; from = end + 1)
        lines << QByteArrayView(bytes).sliced(from, end - from);
    contents.entries.reserve(lines.size());
    qint64 offset = 0;
    bool otherEvent = false;
    bool chained = false;
    QByteArrayView previous;  // the checksum the next line links to
    QByteArrayView trusted;   // the checksum of the last trusted line, where the journal is chained
    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<Fields> f =
            Fields::of(lines.at(i), i > 0 && chained ? previous : QByteArrayView());
        previous = lines.at(i).first(std::min<qsizetype>(kChecksumLength, lines.at(i).size()));
        const bool last = i == lines.size() - 1 && offset + lines.at(i).size() + 1 == bytes.size();
        if (i == 0) {
            if (!f) {
                // A garbled first line alone is a header the power cut tore; before other lines it is no
                // journal.
                contents.verdict = last && offset == 0 ? Verdict::Empty : Verdict::NotAJournal;
                return contents;
            }
            if (f->size() != 4 || !f->is(0, "start"_L1)) {
                contents.verdict = Verdict::NotAJournal;
                return contents;
            }
            bool number = false;
            const int version = f->number<int>(1, &number);
            if (!number || version < kOldestJournalVersion || version > kJournalVersion) {
                contents.verdict = Verdict::OtherVersion;
                return contents;
            }
            chained = version >= kFirstChainedVersion;
            contents.started = QDateTime::fromString(f->text(2), Qt::ISODateWithMs);
            // Another event's journal is read through too, to tell whether that event is unfinished.
            otherEvent = f->text(3) != QString::fromLatin1(identity);
            contents.verdict = Verdict::Unfinished;
        } else if (!f || contents.verdict == Verdict::Finished || !take(*f, contents)) {
            // A power cut tears a record before its line break, and that part is dropped above; a whole line
            // that does not check, even the last, was changed afterwards.
            // The whole records before the damage are this event's own, and can be resumed, if the damage
            // did not come after a clean exit.
            contents.intactBefore =
                !otherEvent && contents.verdict == Verdict::Unfinished && !contents.entries.isEmpty();
            if (!contents.intactBefore) contents.entries.clear();
            contents.verdict = Verdict::Damaged;
            contents.damagedLine = i + 1;
            contents.lastChecksum = trusted.toByteArray();
            return contents;
        }
        if (i > 0) ++contents.records;
        offset += lines.at(i).size() + 1;
        contents.trustedBytes = offset;
        if (chained) trusted = previous;
    }
    contents.lastChecksum = trusted.toByteArray();
    if (contents.trustedBytes == 0) contents.verdict = Verdict::Empty;
    if (otherEvent) {
        contents.finished = contents.verdict == Verdict::Finished;
        contents.verdict = Verdict::OtherEvent;
    }
    return contents;
}

Journal::Journal(platform::FileSystem& files, QString folder, const QByteArray& identity,
                 const QDateTime& started)
    : m_files(files),
      m_folder(std::move(folder)),
      m_started(started),
      m_pending(journalHeader(started, identity)),
      m_previous(m_pending.left(kChecksumLength)) {}

Journal::Journal(platform::FileSystem& files, QString path, qint64 trustedBytes, QByteArray lastChecksum)
    : m_files(files),
      m_folder(QFileInfo(path).absolutePath()),
      m_path(std::move(path)),
      m_size(trustedBytes),
      m_previous(std::move(lastChecksum)),
      m_resumed(true) {}

void Journal::discardIfEmpty() {
    if (hasRecords() || m_path.isEmpty()) return;
    m_file.reset();
    m_files.remove(m_path);
    m_path.clear();
}

bool Journal::record(const JournalRecord& record) {
    ++m_records;
    const QByteArray line = journalLine(record, m_previous);
    m_previous = line.left(kChecksumLength);
    m_pending += line;
    return flush();
}

bool Journal::open() {
    if (m_file) return true;
    if (m_path.isEmpty()) {
        // Named by the start of the event; a second start within the same second gets a number of its own.
        if (!m_files.makePrivateFolder(m_folder)) return false;
        const QString stem =
            m_folder + QLatin1Char('/') + m_started.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        for (int n = 1; n < 100 && !m_file; ++n) {
            const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + kSuffix;
            if ((m_file = m_files.createForAppending(name))) m_path = name;
        }
        return m_file != nullptr;
    }
    // An existing journal: whatever follows the part that holds whole records goes.
    m_file = m_files.openForAppending(m_path, m_size);
    return m_file != nullptr;
}

bool Journal::flush() {
    if (m_pending.isEmpty()) return true;
    if (!open()) return false;
    if (m_file->append(m_pending)) {
        m_size += m_pending.size();
        m_pending.clear();
        return true;
    }
    // Written whole the next time, in a file opened afresh where this one could not be set right.
    m_file.reset();
    return false;
}

}  // namespace records
