/*
 * Mounts a tmpfs of the given size inside a temporary directory, and fills it through one filler
 * file that can be cut back or removed.
 */
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}
}  // namespace

SmallDisk::SmallDisk(int kilobytes) : m_path(m_dir.filePath(QStringLiteral("disk"))) {
    m_mounted = QDir().mkpath(m_path) &&
                run(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), m_path});
}

SmallDisk::~SmallDisk() {
    // Must come before m_dir, destroyed after this body, deletes the folder that is the mount
    // point.
    if (m_mounted) run(QStringLiteral("umount"), {m_path});
}

bool SmallDisk::fill(qint64 freeBytes) {
    const QString name = m_path + QStringLiteral("/filler");
    {
        QFile filler(name);
        // Unbuffered, so that a full disk shows in the result of the very write that hits it.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        // Single bytes take up what is left once a whole block no longer fits.
        while (filler.write("x", 1) == 1) {
        }
    }
    return freeBytes == 0 || QFile::resize(name, QFileInfo(name).size() - freeBytes);
}

bool SmallDisk::empty() {
    return QFile::remove(m_path + QStringLiteral("/filler"));
}
