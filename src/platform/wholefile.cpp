#include "wholefile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Opens a file to read, if it is a regular file, without blocking on it.
bool openToRead(QFile& file) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
#endif
}

// At most limit + 1 bytes of the file: read into room for what it says and a byte more, which grows only
// where it goes on.
QByteArray readAtMost(QFile& file, qint64 limit) {
    constexpr qint64 kChunk = 1 << 20;  // a read at a time, as files of /proc give them
    QByteArray bytes(std::min(std::max(file.size() + 1, kChunk), limit + 1), Qt::Uninitialized);
    qsizetype used = 0;
    while (used <= limit) {
        if (used == bytes.size()) bytes.resize(std::min<qint64>(used * 2, limit + 1));
        const qint64 got = file.read(bytes.data() + used, std::min<qint64>(kChunk, bytes.size() - used));
        if (got <= 0) break;
        used += got;
    }
    bytes.truncate(used);
    return bytes;
}

}  // namespace

std::variant<QByteArray, WholeFileFault> readWholeFile(const QString& path, qint64 limit) {
    const QFileInfo info(path);
    if (!info.exists()) return WholeFileFault::Missing;
    if (!info.isFile()) return WholeFileFault::NotAFile;
    QFile file(path);
    if (file.size() > limit) return WholeFileFault::TooLarge;
    if (!openToRead(file)) return WholeFileFault::Unreadable;
    QByteArray bytes = readAtMost(file, limit);
    if (file.error() != QFile::NoError) return WholeFileFault::Unreadable;
    if (bytes.size() > limit) return WholeFileFault::TooLarge;
    return bytes;
}

QString wholeFileFaultText(WholeFileFault fault, const QString& kind, const QString& limitText) {
    switch (fault) {
        case WholeFileFault::Missing:
            return kind + QStringLiteral("不存在");
        case WholeFileFault::NotAFile:
            return kind + QStringLiteral("不是一个普通文件（是文件夹、管道或设备），请写文件的名字");
        case WholeFileFault::TooLarge:
            return kind + QStringLiteral("太大，最多 ") + limitText;
        case WholeFileFault::Unreadable:
            break;
    }
    return QStringLiteral("无法读取") + kind;
}

}  // namespace platform
