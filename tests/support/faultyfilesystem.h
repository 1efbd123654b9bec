#pragma once

#include "platform/diskfilesystem.h"

// The disk, with failures on demand: of a rewritten file, opening, writing line n (1-based), or closing; of
// an appended one (a journal), every piece appended while journalFails, and its making or opening while
// journalCannotOpen.
class FaultyFileSystem final : public platform::FileSystem {
public:
    QString currentDirectory() const override { return m_disk.currentDirectory(); }
    std::unique_ptr<platform::LineFile> openForRewriting(const QString& fileName) override;
    bool makePrivateFolder(const QString& folder) override { return m_disk.makePrivateFolder(folder); }
    std::unique_ptr<platform::AppendedFile> createForAppending(const QString& fileName) override;
    std::unique_ptr<platform::AppendedFile> openForAppending(const QString& fileName, qint64 bytes) override;
    bool remove(const QString& fileName) override { return m_disk.remove(fileName); }
    bool rename(const QString& fileName, const QString& newName) override {
        return m_disk.rename(fileName, newName);
    }
    bool copy(const QString& fileName, const QString& copyName) override {
        return m_disk.copy(fileName, copyName);
    }

    bool failOpen = false;
    int failAtLine = 0;  // 0: no write fails
    bool failClose = false;
    int opened = 0;
    bool journalFails = false;
    bool journalCannotOpen = false;

private:
    platform::DiskFileSystem m_disk;
};
