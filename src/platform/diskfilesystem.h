#pragma once

#include "filesystem.h"

namespace platform {

// Files on disk, replaced whole: every line goes to a temporary file beside the target, which takes the
// target's place only once every byte is on the disk.
class DiskFileSystem final : public FileSystem {
public:
    QString currentDirectory() const override;
    std::unique_ptr<LineFile> openForRewriting(const QString& fileName) override;
};

}  // namespace platform
