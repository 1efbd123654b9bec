/*
 * Reads and writes zip archives held in memory. Reading starts from the directory at the end of
 * the bytes, which gives each name its sizes, checksum and local header; opening an entry then
 * finds its data behind that header and hands it to a Reader, which unpacks, counts and checksums
 * as it is read. Fetching an entry whole drains such a Reader. Writing lays the entries out one
 * after another while it builds the directory that goes behind them.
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

// Checks no bounds, and neither does u32: callers first make sure that the bytes are there.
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

QByteArray deflated(const QByteArray& bytes) {
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate, without its own header and trailer, which a
    // zip entry does not have.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Asked after deflateInit2, since the bound depends on the settings made there.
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
    // Where the record starts if no comment follows it. Under 22 bytes this is negative, so the
    // loop below reads nothing and the archive is refused.
    qint64 end = size - kEndOfDirectorySize;
    const qint64 earliest = std::max<qint64>(0, end - 0xFFFF);
    while (end >= earliest && u32(bytes, end) != kEndOfDirectory) --end;
    if (end < earliest) return std::nullopt;
    const int count = u16(bytes, end + 10);
    qint64 at = u32(bytes, end + 16);

    ZipArchive archive;
    for (int i = 0; i < count; ++i) {
        // With the fixed part known to end before the end record, the field reads below stay
        // inside the bytes.
        if (at + kCentralHeaderSize > end || u32(bytes, at) != kCentralHeader) return std::nullopt;
        Entry entry;
        entry.flags = u16(bytes, at + 8);
        entry.method = u16(bytes, at + 10);
        entry.crc = u32(bytes, at + 16);
        entry.packedSize = u32(bytes, at + 20);
        const int nameLength = u16(bytes, at + 28);
        // Name, extra field and comment follow the fixed part: a 10-byte name with neither of the
        // others puts the next header at at + 56.
        const qint64 next = at + kCentralHeaderSize + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
        entry.localHeader = u32(bytes, at + 42);
        // Also settles that the local header's fixed part lies in the file, which open() relies
        // on. The sums are in 64 bits, so 32-bit offsets cannot wrap.
        if (next > end || entry.localHeader + kLocalHeaderSize > size) return std::nullopt;
        const QByteArray name = bytes.mid(at + kCentralHeaderSize, nameLength);
        // Of two entries with the same name, the later one replaces the earlier.
        archive.m_entries.insert(
            entry.flags & kUtf8NamesFlag ? QString::fromUtf8(name) : QString::fromLatin1(name), entry);
        at = next;
    }
    archive.m_bytes = std::move(bytes);
    return archive;
}

std::variant<std::unique_ptr<ZipArchive::Reader>, ZipArchive::Fault> ZipArchive::open(const QString& name,
                                                                                      qint64 limit) const {
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd()) return Fault::Missing;
    const Entry& entry = *found;
    if (entry.flags & kEncryptedFlag) return Fault::Encrypted;
    const qint64 header = entry.localHeader;
    if (u32(m_bytes, header) != kLocalHeader) return Fault::Damaged;
    // The lengths are read again here because the local extra field may differ from the
    // directory's. A header at 100 with an 8-byte name and 4 extra bytes has its data at 100 + 30
    // + 8 + 4 = 142.
    const qint64 data = header + kLocalHeaderSize + u16(m_bytes, header + 26) + u16(m_bytes, header + 28);
    if (data + entry.packedSize > m_bytes.size()) return Fault::Damaged;
    if (entry.method != kStored && entry.method != kDeflated) return Fault::Damaged;
    // The bytes are implicitly shared, not copied, and the Reader holds its own share, so it can
    // outlive this archive.
    auto reader = std::make_unique<Reader>(m_bytes, data, entry, limit);
    if (!reader->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return Fault::Damaged;
    return reader;
}

std::variant<QByteArray, ZipArchive::Fault> ZipArchive::entry(const QString& name, qint64 limit) const {
    auto opened = open(name, limit);
    if (const auto* fault = std::get_if<Fault>(&opened)) return *fault;
    Reader& reader = *std::get<std::unique_ptr<Reader>>(opened);
    QByteArray contents;
    char piece[64 * 1024];
    qint64 got = 0;
    while ((got = reader.read(piece, sizeof piece)) > 0) contents.append(piece, got);
    // A read gives 0 at the end and -1 on failure, and both leave the loop: only the fault tells
    // them apart. Whatever was gathered before a fault is dropped.
    if (const auto fault = reader.fault()) return *fault;
    return contents;
}

// Must stay where it was made: zlib's state points back at its stream. Holding it by pointer
// ensures that.
struct ZipArchive::Reader::Inflater {
    z_stream stream{};
    bool ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK;  // raw deflate, as zip stores it
    ~Inflater() { inflateEnd(&stream); }
};

ZipArchive::Reader::Reader(QByteArray archive, qint64 data, const Entry& entry, qint64 limit)
    : m_archive(std::move(archive)),
      m_entry(entry),
      m_limit(limit),
      m_packedAt(data),
      m_packedEnd(data + entry.packedSize),
      m_crc(quint32(crc32(0, nullptr, 0))) {
    // A stored entry leaves this null, by which readData knows to copy instead of inflating.
    if (entry.method == kDeflated) m_inflater = std::make_unique<Inflater>();
}

ZipArchive::Reader::~Reader() = default;

qint64 ZipArchive::Reader::failed(Fault fault) {
    m_fault = fault;
    return -1;
}

qint64 ZipArchive::Reader::readData(char* data, qint64 maxSize) {
    // A fault is final: every later read fails too.
    if (m_fault) return -1;
    if (m_ended || maxSize <= 0) return 0;
    qint64 produced = 0;
    if (!m_inflater) {
        produced = std::min(maxSize, m_packedEnd - m_packedAt);
        memcpy(data, m_archive.constData() + m_packedAt, size_t(produced));
        m_packedAt += produced;
        m_ended = m_packedAt == m_packedEnd;
    } else {
        if (!m_inflater->ready) return failed(Fault::Damaged);
        z_stream& stream = m_inflater->stream;
        stream.next_out = reinterpret_cast<Bytef*>(data);
        // zlib counts in 32 bits, so a huge request is cut to 1 GiB; a sequential device may
        // return less than asked.
        stream.avail_out = uInt(std::min<qint64>(maxSize, 1 << 30));
        const uInt room = stream.avail_out;
        // inflate can take input and give nothing yet, and returning 0 then would look like the
        // end of the entry.
        while (stream.avail_out == room) {  // until something comes out, or the end
            const qint64 packed = std::min<qint64>(m_packedEnd - m_packedAt, 1 << 20);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_archive.constData() + m_packedAt));
            stream.avail_in = uInt(packed);
            const int result = inflate(&stream, Z_NO_FLUSH);
            // Moves only past what inflate consumed: if 1000 bytes were offered and 300 are left,
            // it advances by 700, and the rest is offered again.
            m_packedAt += packed - stream.avail_in;
            if (result == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            // The packed data ended early, or is no deflate stream.
            if (result != Z_OK || (stream.avail_out == room && m_packedAt == m_packedEnd))
                return failed(Fault::Damaged);
        }
        produced = room - stream.avail_out;
    }
    m_unpacked += produced;
    // Counted on what really came out. With a limit of 100 and pieces of 64, the first passes and
    // the second, at 128, fails; exactly 100 passes.
    if (m_unpacked > m_limit) return failed(Fault::TooLarge);
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(produced)));
    // The checksum can be compared only at the end, when earlier pieces have already gone out, so
    // a caller can rely on them only after reading to the end without a fault.
    if (m_ended && m_crc != m_entry.crc) return failed(Fault::Damaged);
    return produced;
}

QByteArray ZipArchive::write(const QList<std::pair<QString, QByteArray>>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, contents] : entries) {
        const QByteArray fileName = name.toUtf8();
        const QByteArray packed = deflated(contents);
        const quint32 crc = crcOf(contents);
        // The 26 bytes that both headers share, in the same order. With the signature they make
        // the local header's 30.
        const auto common = [&](QByteArray& header) {
            put16(header, 20);  // the version needed: deflate
            put16(header, kUtf8NamesFlag);
            put16(header, kDeflated);
            put16(header, 0);           // 00:00
            // The day is in the low five bits, the month in the four above, then the years since
            // 1980.
            put16(header, 1 | 1 << 5);  // 1 January 1980: no time of its own, the same bytes every time
            put32(header, crc);
            put32(header, quint32(packed.size()));
            put32(header, quint32(contents.size()));
            put16(header, quint16(fileName.size()));
            put16(header, 0);  // no extra field
        };
        // Taken before the header is appended, so it is where this entry starts: 0 for the first.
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
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, kEndOfDirectory);
    put16(out, 0);
    put16(out, 0);
    // The count goes in twice: entries on this disk, then in the whole archive.
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    // Without a comment the end record is the last 22 bytes, the first place read() looks.
    put16(out, 0);
    return out;
}

}  // namespace platform
