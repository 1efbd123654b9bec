#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace platform {

// A zip archive held in memory, as the spreadsheet files .xlsx and .ods are. Its entries are unpacked with a
// limit on what they unpack to, whatever the archive says of their sizes (a small file can say 1 KB and
// unpack to gigabytes); archives are written whole. Over zlib: Qt's own zip classes are private and grow
// their buffer without a limit.
class ZipArchive {
public:
    enum class Fault {
        Missing,    // no entry of that name
        TooLarge,   // unpacks to more than the limit
        Encrypted,  // needs a password
        Damaged,    // anything else that keeps it from unpacking whole and right
    };

    // The archive's directory; nothing if the bytes are no zip archive or its directory is damaged.
    static std::optional<ZipArchive> read(QByteArray bytes);

    class Reader;

    bool contains(const QString& name) const { return m_entries.contains(name); }
    // The unpacked contents of an entry, checked against the archive's checksum.
    std::variant<QByteArray, Fault> entry(const QString& name, qint64 limit) const;
    // An entry unpacked as it is read: a sheet of a million rows is parsed a piece at a time, never held
    // whole.
    std::variant<std::unique_ptr<Reader>, Fault> open(const QString& name, qint64 limit) const;

    // An archive of the named contents, in that order, compressed.
    static QByteArray write(const QList<std::pair<QString, QByteArray>>& entries);

private:
    struct Entry {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 packedSize = 0;
        qint64 localHeader = 0;  // where its local header starts
    };

    QByteArray m_bytes;
    QHash<QString, Entry> m_entries;
};

// The contents of one entry, unpacked a piece at each read: it fails a read where they would go past the
// limit, or where the whole does not match the archive's checksum, and then says which.
class ZipArchive::Reader : public QIODevice {
public:
    Reader(QByteArray archive, qint64 data, const Entry& entry, qint64 limit);
    ~Reader() override;

    bool isSequential() const override { return true; }
    // What stopped the reading, if anything did.
    std::optional<Fault> fault() const { return m_fault; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 failed(Fault fault);

    QByteArray m_archive;
    Entry m_entry;
    qint64 m_limit = 0;
    qint64 m_packedAt = 0;  // where the next packed byte is in m_archive
    qint64 m_packedEnd = 0;
    qint64 m_unpacked = 0;
    quint32 m_crc = 0;
    bool m_ended = false;
    std::optional<Fault> m_fault;
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;  // none for a stored entry
};

}  // namespace platform
