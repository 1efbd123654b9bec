#pragma once

#include "platform/diskfilesystem.h"

// The disk, with failures on demand: opening, writing line n (1-based), or closing.
class FaultyFileSystem final : public platform::FileSystem {
public:
    QString currentDirectory() const override { return m_disk.currentDirectory(); }
    std::unique_ptr<platform::LineFile> openForRewriting(const QString& fileName) override;

    bool failOpen = false;
    int failAtLine = 0;  // 0: no write fails
    bool failClose = false;
    int opened = 0;

private:
    platform::DiskFileSystem m_disk;
};
