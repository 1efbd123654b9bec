#include "diskfilesystem.h"

#include "durable.h"
#include "gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace platform {
namespace {

class RewrittenFile final : public LineFile {
public:
    explicit RewrittenFile(const QString& target) : m_target(target) {}

    bool open() {
        const QFileInfo target(m_target);
        // A list the operator made read-only stays as it is: renaming over it would get past its permissions.
        if (target.exists() && !target.isWritable()) return false;
        // The temporary name is short, whatever the target's: a name as long as the file system allows
        // must save the second time too.
        m_temp.setFileTemplate(target.absolutePath() + QStringLiteral("/.prize-draw-XXXXXX"));
        return m_temp.open();
    }

    bool writeLine(const QString& line) override {
        const auto bytes = gbkLine(line);
        if (!bytes || m_temp.write(*bytes) != bytes->size()) m_failed = true;
        return !m_failed;
    }

    bool close() override {
        // Every write, the flush and the sync are checked: a full disk can leave a short file behind writes
        // that each seemed to succeed.
        if (m_failed || !syncData(m_temp) || m_temp.error() != QFileDevice::NoError) return false;
        const QFileInfo target(m_target);
        const auto permissions = target.exists() ? target.permissions()
                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther;
        m_temp.setPermissions(permissions);
        m_temp.close();
        if (!replaceFile(m_temp.fileName(), m_target)) return false;  // the temporary file goes with m_temp
        m_temp.setAutoRemove(false);
        syncFolder(target.absolutePath());
        return true;
    }

private:
    QString m_target;
    QTemporaryFile m_temp;
    bool m_failed = false;
};

}  // namespace

QString DiskFileSystem::currentDirectory() const {
    return QDir::toNativeSeparators(QDir::currentPath());
}

std::unique_ptr<LineFile> DiskFileSystem::openForRewriting(const QString& fileName) {
    if (fileName.isEmpty()) return nullptr;
    QFileInfo info(fileName);
    // A link is followed: the list goes where it points, and the link stays.
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());
    // A name that exists but is no regular file (a folder, a device, a pipe) is refused: replacing it with a
    // regular file destroys what was there.
    if (info.exists() && !info.isFile()) return nullptr;
    auto file = std::make_unique<RewrittenFile>(info.absoluteFilePath());
    if (!file->open()) return nullptr;
    return file;
}

}  // namespace platform
