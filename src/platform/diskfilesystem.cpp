#include "diskfilesystem.h"

#include "durable.h"
#include "gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace platform {
namespace {

// A name beside the target that is not taken, short whatever the target's: a name as long as the file
// system allows must save the second time too.
QString temporaryNameBeside(const QString& target) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QFileInfo(target).absolutePath() + QStringLiteral("/.prize-draw-");
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// The end of a chain of links (a link to a link to the list): the file a save must rewrite. A link whose end
// does not exist yet points where the new file goes.
QString endOfLinks(QString path) {
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink()) return info.absoluteFilePath();
        path = info.symLinkTarget();
    }
    return {};  // a loop of links
}

// A file written beside its target and renamed over it once whole. Not QSaveFile: its temporary name is the
// target's and seven characters more, so that a name as long as the file system allows is never saved.
class RewrittenFile final : public LineFile {
public:
    explicit RewrittenFile(const QString& target) : m_target(target) {}

    ~RewrittenFile() override {
        if (!m_placed && !m_temp.fileName().isEmpty()) {
            m_temp.close();
            m_temp.remove();
        }
    }

    bool open() {
        const QFileInfo target(m_target);
        // A list the operator made read-only stays as it is: renaming over it would get past its permissions.
        if (target.exists() && !target.isWritable()) return false;
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_temp.setFileName(temporaryNameBeside(m_target));
            // Created afresh, never an existing file; a new file gets the permissions the user's umask gives.
            if (m_temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
            if (!QFileInfo::exists(m_temp.fileName())) break;  // not a name taken: the folder refuses
        }
        m_temp.setFileName(QString());
        return false;
    }

    bool writeLine(const QString& line) override {
        const auto bytes = gbkLine(line);
        if (!bytes || m_temp.write(*bytes) != bytes->size()) m_failed = true;
        return !m_failed;
    }

    bool write(const QByteArray& bytes) override {
        if (m_temp.write(bytes) != bytes.size()) m_failed = true;
        return !m_failed;
    }

    bool close() override {
        // Every write, the flush and the sync are checked: a full disk can leave a short file behind writes
        // that each seemed to succeed.
        if (m_failed || !syncData(m_temp) || m_temp.error() != QFileDevice::NoError) return false;
        const QFileInfo target(m_target);
        if (target.exists() && !m_temp.setPermissions(target.permissions())) return false;
        // Closed before the rename: Windows renames no file that is still open.
        m_temp.close();
        if (m_temp.error() != QFileDevice::NoError || !replaceFile(m_temp.fileName(), m_target)) return false;
        m_placed = true;
        syncFolder(target.absolutePath());
        return true;
    }

private:
    QString m_target;
    QFile m_temp;
    bool m_failed = false;
    bool m_placed = false;
};

// A journal's file, opened unbuffered: each piece goes to the disk as it is appended.
class AppendedDiskFile final : public AppendedFile {
public:
    explicit AppendedDiskFile(const QString& fileName, qint64 size) : m_file(fileName), m_size(size) {}

    bool create() {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return false;
        syncFolder(QFileInfo(m_file.fileName()).absolutePath());
        return true;
    }

    bool openAt() {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
        return m_file.size() == m_size || m_file.resize(m_size);
    }

    bool append(const QByteArray& bytes) override {
        if (m_broken) return false;
        if (m_file.write(bytes) == bytes.size() && syncData(m_file)) {
            m_size += bytes.size();
            return true;
        }
        // A piece written in part would garble the file: it goes, or the file is opened afresh.
        m_broken = !m_file.resize(m_size);
        return false;
    }

private:
    QFile m_file;
    qint64 m_size;
    bool m_broken = false;
};

}  // namespace

QString DiskFileSystem::currentDirectory() const {
    return QDir::toNativeSeparators(QDir::currentPath());
}

std::unique_ptr<LineFile> DiskFileSystem::openForRewriting(const QString& fileName) {
    if (fileName.isEmpty()) return nullptr;
    // A link is followed to the end of its chain: the list goes where it points, and the links stay.
    const QString target = endOfLinks(fileName);
    if (target.isEmpty()) return nullptr;
    const QFileInfo info(target);
    // A name that exists but is no regular file (a folder, a device, a pipe) is refused: replacing it with a
    // regular file destroys what was there.
    if (info.exists() && !info.isFile()) return nullptr;
    auto file = std::make_unique<RewrittenFile>(info.absoluteFilePath());
    if (!file->open()) return nullptr;
    return file;
}

bool DiskFileSystem::makePrivateFolder(const QString& folder) {
    if (QFileInfo::exists(folder)) return true;
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

std::unique_ptr<AppendedFile> DiskFileSystem::createForAppending(const QString& fileName) {
    auto file = std::make_unique<AppendedDiskFile>(fileName, 0);
    if (!file->create()) return nullptr;
    return file;
}

std::unique_ptr<AppendedFile> DiskFileSystem::openForAppending(const QString& fileName, qint64 bytes) {
    auto file = std::make_unique<AppendedDiskFile>(fileName, bytes);
    if (!file->openAt()) return nullptr;
    return file;
}

bool DiskFileSystem::remove(const QString& fileName) {
    return QFile::remove(fileName);
}

bool DiskFileSystem::rename(const QString& fileName, const QString& newName) {
    return QFile::rename(fileName, newName);
}

bool DiskFileSystem::copy(const QString& fileName, const QString& copyName) {
    return QFile::copy(fileName, copyName);
}

}  // namespace platform
