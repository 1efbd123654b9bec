#pragma once

#include <QString>

class QFileDevice;

namespace platform {

// What the journal and the saved list need of the disk beyond writing: that what was written is there after
// a power cut, and that a file takes another's place whole or not at all.

// Flushes the file and waits until its data is on the disk; false if it could not.
bool syncData(QFileDevice& file);

// Waits until the names in a folder (a file just created or renamed) are on the disk.
bool syncFolder(const QString& folder);

// Puts the file source in the place of target in one step, replacing target if it exists.
bool replaceFile(const QString& source, const QString& target);

}  // namespace platform
