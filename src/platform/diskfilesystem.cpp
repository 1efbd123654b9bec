#include "diskfilesystem.h"

#include "gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {
namespace {

class SaveFileLine final : public LineFile {
public:
    explicit SaveFileLine(const QString& fileName) : m_file(fileName) {
        // Writing straight into the target would destroy the previous list on any failure.
        m_file.setDirectWriteFallback(false);
    }

    bool open() { return m_file.open(QIODevice::WriteOnly); }

    bool writeLine(const QString& line) override {
        const auto bytes = gbkLine(line);
        if (!bytes || m_file.write(*bytes) != bytes->size()) m_failed = true;
        return !m_failed;
    }

    bool close() override {
        // QSaveFile::commit() has been seen to report success after a full disk or a short write left the
        // file empty or truncated, so every write and the final flush are checked before it.
        if (m_failed || !m_file.flush() || m_file.error() != QFileDevice::NoError) {
            m_file.cancelWriting();
            m_file.commit();  // only removes the temporary file once writing was cancelled
            return false;
        }
        return m_file.commit();
    }

private:
    QSaveFile m_file;
    bool m_failed = false;
};

}  // namespace

QString DiskFileSystem::currentDirectory() const {
    return QDir::toNativeSeparators(QDir::currentPath());
}

std::unique_ptr<LineFile> DiskFileSystem::openForRewriting(const QString& fileName) {
    // A name that exists but is no regular file (a folder, a device, a pipe) is refused: replacing it with a
    // regular file, as QSaveFile would for root, destroys what was there.
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || (info.exists() && !info.isFile())) return nullptr;
    auto file = std::make_unique<SaveFileLine>(fileName);
    if (!file->open()) return nullptr;
    return file;
}

}  // namespace platform
