#pragma once

#include "filesystem.h"

namespace platform {

// Files on disk. Rewritten ones are replaced whole: every line goes to a temporary file beside the target,
// which takes the target's place only once every byte is on the disk. Appended ones are synced at each piece.
class DiskFileSystem final : public FileSystem {
public:
    QString currentDirectory() const override;
    std::unique_ptr<LineFile> openForRewriting(const QString& fileName) override;
    bool makePrivateFolder(const QString& folder) override;
    std::unique_ptr<AppendedFile> createForAppending(const QString& fileName) override;
    std::unique_ptr<AppendedFile> openForAppending(const QString& fileName, qint64 bytes) override;
    bool remove(const QString& fileName) override;
    bool rename(const QString& fileName, const QString& newName) override;
    bool copy(const QString& fileName, const QString& copyName) override;
};

}  // namespace platform
