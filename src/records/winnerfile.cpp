/*
 * Rewrites a file with lines or raw bytes through the platform's file system, and reports success
 * only if opening, each write and closing all succeed.
 */
#include "winnerfile.h"

#include "platform/filesystem.h"

namespace records {

bool writeWinnerList(platform::FileSystem& files, const QString& fileName, const QStringList& lines) {
    const auto file = files.openForRewriting(fileName);
    if (!file) return false;
    for (int saveItemIndex = 1; saveItemIndex <= lines.size(); ++saveItemIndex) {
        if (!file->writeLine(lines.at(saveItemIndex - 1))) return false;  // the target keeps what it held
    }
    // A failure to close counts as a failed save, even when every line was accepted.
    return file->close();
}

bool writeWholeFile(platform::FileSystem& files, const QString& fileName, const QByteArray& bytes) {
    const auto file = files.openForRewriting(fileName);
    return file && file->write(bytes) && file->close();
}

}  // namespace records
