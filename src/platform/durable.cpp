/*
 * Wraps the system calls behind a durable file replacement, in a Windows and a POSIX form. The
 * functions share no state, so the order is the caller's: sync the new file's data, rename it over
 * the target, then sync the folder that holds the name. Each reports failure by returning false.
 */
#include "durable.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#endif

namespace platform {

bool syncData(QFileDevice& file) {
    // Qt's own write buffer goes to the system first; the sync below reaches only what the system
    // already has.
    if (!file.flush()) return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#elif defined(Q_OS_MACOS)
    return ::fsync(file.handle()) == 0;
#else
    return ::fdatasync(file.handle()) == 0;
#endif
}

bool syncFolder(const QString& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;  // NTFS commits a name with its file
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Kept before the close, so the result is that of the sync.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#endif
}

bool replaceFile(const QString& source, const QString& target) {
#ifdef Q_OS_WIN
    // Named in full with the long-path prefix, as Qt opens files: a path past 260 characters still renames.
    const auto longPath = [](const QString& path) {
        // Windows does not normalise a path with this prefix, so it must already be absolute with
        // backslashes: data/a.txt in C:/app becomes \\?\C:\app\data\a.txt.
        return QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    };
    const QString from = longPath(source);
    const QString to = longPath(target);
    return MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                       reinterpret_cast<const wchar_t*>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

}  // namespace platform
