#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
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

    bool contains(const QString& name) const { return m_entries.contains(name); }
    // The unpacked contents of an entry, checked against the archive's checksum.
    std::variant<QByteArray, Fault> entry(const QString& name, qint64 limit) const;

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

}  // namespace platform
