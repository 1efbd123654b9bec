#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class FileSystem;
}

namespace records {

// Rewrites the file with the lines, whole: true once every line is in place. On false the file holds what
// it held before.
bool writeWinnerList(platform::FileSystem& files, const QString& fileName, const QStringList& lines);

}  // namespace records
