#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {
class FileSystem;
}

namespace records {

// Rewrites the file with the lines, whole: true once every line is in place. On false the file holds what
// it held before.
bool writeWinnerList(platform::FileSystem& files, const QString& fileName, const QStringList& lines);

// Rewrites the file with the bytes, whole, in the same way.
bool writeWholeFile(platform::FileSystem& files, const QString& fileName, const QByteArray& bytes);

}  // namespace records
