/*
 * Reads and writes zip archives held whole in memory. Reading finds the end record, walks the
 * central directory and keeps each entry's sizes, checksum and position beside the raw bytes;
 * nothing is unpacked until entry() is asked for a name, with a limit on the unpacked size.
 * Writing goes the other way in one pass, appending entries to the output while their directory
 * records gather in a second buffer that is added at the end.
 */
#include "ziparchive.h"

#include <zlib.h>
#include <QtEndian>

namespace platform {
namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndOfDirectorySize = 22;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
constexpr quint16 kEncryptedFlag = 1;
constexpr quint16 kUtf8NamesFlag = 1 << 11;

// Neither this nor u32 checks bounds: the caller makes sure the bytes from at onwards exist.
quint16 u16(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 crcOf(const QByteArray& bytes) {
    return quint32(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Raw deflate, as zip stores it, of at most limit bytes unpacked.
std::variant<QByteArray, ZipArchive::Fault> inflated(const char* packed, qint64 size, qint64 limit) {
    z_stream stream{};
    // Negative window bits tell zlib that there is no zlib header or trailer around the data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return ZipArchive::Fault::Damaged;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
    stream.avail_in = uInt(size);
    QByteArray out;
    int result = Z_OK;
    while (result == Z_OK) {
        if (out.size() > limit) break;
        const qint64 done = out.size();
        // The buffer starts at up to 64 KB and then doubles, but never grows beyond limit + 1.
        // That one extra byte tells a result of exactly limit bytes from one too long: with a
        // limit of 100 the room is 101, and filling it ends the loop as TooLarge.
        const qint64 room = std::min<qint64>(std::max<qint64>(done, 64 * 1024), limit + 1 - done);
        out.resize(done + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = uInt(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Trimmed to what inflate really wrote, so that out.size() is the true count for the next
        // round and for the limit.
        out.resize(done + room - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_out > 0) break;  // the packed data ended early
    }
    inflateEnd(&stream);
    if (out.size() > limit) return ZipArchive::Fault::TooLarge;
    // Only Z_STREAM_END proves that the stream was complete; data cut short ends with another
    // code.
    if (result != Z_STREAM_END) return ZipArchive::Fault::Damaged;
    return out;
}

QByteArray deflated(const QByteArray& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so a single deflate call with Z_FINISH is enough; the surplus is
    // cut off afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);  // the bound leaves room for all of it
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::optional<ZipArchive> ZipArchive::read(QByteArray bytes) {
    // The end of the directory is the last thing in the file, before a comment of at most 64 KB.
    const qint64 size = bytes.size();
    // The search runs backwards from the last place the 22-byte record fits. A 100-byte file
    // starts at 78 and goes down to 0; a file under 22 bytes starts below zero and is refused
    // without a read.
    qint64 end = size - kEndOfDirectorySize;
    const qint64 earliest = std::max<qint64>(0, end - 0xFFFF);
    while (end >= earliest && u32(bytes, end) != kEndOfDirectory) --end;
    if (end < earliest) return std::nullopt;
    // Offset 10 holds the total number of entries, offset 16 where the directory begins.
    const int count = u16(bytes, end + 10);
    qint64 at = u32(bytes, end + 16);

    ZipArchive archive;
    for (int i = 0; i < count; ++i) {
        if (at + kCentralHeaderSize > end || u32(bytes, at) != kCentralHeader) return std::nullopt;
        Entry entry;
        entry.flags = u16(bytes, at + 8);
        entry.method = u16(bytes, at + 10);
        entry.crc = u32(bytes, at + 16);
        entry.packedSize = u32(bytes, at + 20);
        const int nameLength = u16(bytes, at + 28);
        // The name, extra field and comment follow the fixed 46 bytes: with an 8-byte name and
        // neither of the others, the next record begins 54 bytes on.
        const qint64 next = at + kCentralHeaderSize + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
        entry.localHeader = u32(bytes, at + 42);
        // The local header's fixed part must lie inside the file, since entry() reads it without
        // checking again.
        if (next > end || entry.localHeader + kLocalHeaderSize > size) return std::nullopt;
        const QByteArray name = bytes.mid(at + kCentralHeaderSize, nameLength);
        archive.m_entries.insert(
            entry.flags & kUtf8NamesFlag ? QString::fromUtf8(name) : QString::fromLatin1(name), entry);
        at = next;
    }
    // Moved only now, as the loop above still reads from bytes.
    archive.m_bytes = std::move(bytes);
    return archive;
}

std::variant<QByteArray, ZipArchive::Fault> ZipArchive::entry(const QString& name, qint64 limit) const {
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd()) return Fault::Missing;
    const Entry& entry = *found;
    if (entry.flags & kEncryptedFlag) return Fault::Encrypted;
    const qint64 header = entry.localHeader;
    if (u32(m_bytes, header) != kLocalHeader) return Fault::Damaged;
    // The lengths come from the local header, not the directory, because the two extra fields may
    // differ in length. With an 8-byte name and no extra field the data starts 38 bytes after the
    // header.
    const qint64 data = header + kLocalHeaderSize + u16(m_bytes, header + 26) + u16(m_bytes, header + 28);
    if (data + entry.packedSize > m_bytes.size()) return Fault::Damaged;

    // Stays Damaged for a compression method other than stored or deflated.
    std::variant<QByteArray, Fault> contents = Fault::Damaged;
    if (entry.method == kStored) {
        if (entry.packedSize > limit) return Fault::TooLarge;
        contents = m_bytes.mid(data, entry.packedSize);
    } else if (entry.method == kDeflated) {
        contents = inflated(m_bytes.constData() + data, entry.packedSize, limit);
    }
    // Both methods pass through the same checksum test; a fault from unpacking skips it and is
    // returned as it is.
    if (const auto* bytes = std::get_if<QByteArray>(&contents); bytes && crcOf(*bytes) != entry.crc)
        return Fault::Damaged;
    return contents;
}

QByteArray ZipArchive::write(const QList<std::pair<QString, QByteArray>>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, contents] : entries) {
        const QByteArray fileName = name.toUtf8();
        const QByteArray packed = deflated(contents);
        const quint32 crc = crcOf(contents);
        // The 26 bytes that a local and a central header share, in the same order, written by one
        // function so that the two cannot disagree. With the signature they make the 30 bytes of a
        // local header.
        const auto common = [&](QByteArray& header) {
            put16(header, 20);  // the version needed: deflate
            put16(header, kUtf8NamesFlag);
            put16(header, kDeflated);
            put16(header, 0);           // 00:00
            put16(header, 1 | 1 << 5);  // 1 January 1980: no time of its own, the same bytes every time
            put32(header, crc);
            put32(header, quint32(packed.size()));
            put32(header, quint32(contents.size()));
            put16(header, quint16(fileName.size()));
            put16(header, 0);  // no extra field
        };
        // Taken before the local header is appended: the directory record must point at its
        // signature.
        const quint32 offset = quint32(out.size());
        put32(out, kLocalHeader);
        common(out);
        out += fileName;
        out += packed;

        put32(directory, kCentralHeader);
        put16(directory, 20);  // made by: the same version
        common(directory);
        put16(directory, 0);  // no comment
        put16(directory, 0);  // on the first disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += fileName;
    }
    // The directory starts where the last entry's data ends; with no entries that is 0, and the
    // archive is just the 22-byte end record.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, kEndOfDirectory);
    // This disk and the disk where the directory starts, both the first.
    put16(out, 0);
    put16(out, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same here;
    // read() uses the second.
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace platform
