#include "journalfolder.h"

#include "platform/diskfilesystem.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace records {
namespace {

#ifndef Q_OS_WIN
// Qt counts a lock as held while the process it names lives. Two more cases are a lock left behind: one that
// names this very process (a copy that died, whose id was given to this one; this process holds no lock
// yet), and one that names no process at all (cut short by a power failure while it was written),
// once it is old enough not to be another copy's that is being written this moment.
bool namesNoLiveCopy(const QLockFile& lock, const QString& path) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName();
    const QDateTime written = QFileInfo(path).lastModified();
    return !written.isValid() || qAbs(written.secsTo(QDateTime::currentDateTime())) >= 2;
}
#endif

// The lock at path: held; nothing when another running copy holds it; not held when none can be made there.
std::unique_ptr<QLockFile> lockAt(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);  // held for the whole event, however long it runs
    if (lock->tryLock() || lock->error() != QLockFile::LockFailedError) return lock;
#ifdef Q_OS_WIN
    // A running copy holds its lock file open, and Windows deletes no file that is open: a lock that can be
    // deleted was left behind, whichever process has its id now (Windows and Wine give ids out again). A copy
    // that was killed a moment ago may not have let go of it yet: asked again for a second before it counts
    // as running.
    bool leftBehind = lock->removeStaleLockFile();
    for (int attempt = 0; attempt < 10 && !leftBehind; ++attempt) {
        QThread::msleep(100);
        leftBehind = lock->removeStaleLockFile();
    }
#else
    const bool leftBehind = namesNoLiveCopy(*lock, path) && lock->removeStaleLockFile();
#endif
    if (!leftBehind || (!lock->tryLock() && lock->error() == QLockFile::LockFailedError)) return nullptr;
    return lock;
}

}  // namespace

QString JournalFolder::standardPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journals");
}

std::unique_ptr<QLockFile> JournalFolder::lock() const {
    // For this user alone whatever the umask: only such a folder's journals are resumed.
    platform::DiskFileSystem().makePrivateFolder(m_path);
    auto lock = lockAt(m_path + QStringLiteral("/prize-draw.lock"));
    if (!lock || lock->isLocked()) return lock;
    // The folder cannot be written (the journal says so at the first stop): the lock goes to the user's
    // runtime folder instead, under a name of this journal folder's own. Where none can be made at all, it
    // stops nothing.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QDir().mkpath(runtime)) return lock;
    const QByteArray folder = QFileInfo(m_path).absoluteFilePath().toUtf8();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    auto elsewhere = lockAt(runtime + QStringLiteral("/prize-draw-") + name + QStringLiteral(".lock"));
    return !elsewhere || elsewhere->isLocked() ? std::move(elsewhere) : std::move(lock);
}

bool JournalFolder::isPrivate() const {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0) return true;  // nothing there to trust
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
    return true;
#endif
}

QList<JournalFolder::Found> JournalFolder::unfinished(const QByteArray& identity) const {
    QList<Found> found;
    // The names begin with the start of the event, so the newest sorts first backwards.
    const QStringList names =
        QDir(m_path).entryList({QStringLiteral("*") + Journal::kSuffix},
                               QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::Reversed);
    for (const QString& name : names) {
        const QString path = m_path + QLatin1Char('/') + name;
        JournalContents contents = readJournal(path, identity);
        const bool finished = contents.verdict == JournalContents::Verdict::Finished ||
                              (contents.verdict == JournalContents::Verdict::OtherEvent && contents.finished);
        if (!finished) found.append({path, std::move(contents)});
    }
    return found;
}

QList<JournalFolder::Found> JournalFolder::ofEvent(const QByteArray& identity) const {
    using Verdict = JournalContents::Verdict;
    QList<Found> found;
    const QStringList names =
        QDir(m_path).entryList({QStringLiteral("*") + Journal::kSuffix,
                                QStringLiteral("*") + Journal::kSuffix + QStringLiteral(".*")},
                               QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = m_path + QLatin1Char('/') + name;
        JournalContents contents = readJournal(path, identity);
        if (contents.verdict == Verdict::Unfinished || contents.verdict == Verdict::Finished ||
            (contents.verdict == Verdict::Damaged && contents.intactBefore))
            found.append({path, std::move(contents)});
    }
    return found;
}

namespace {

// The first name of journal.why, journal.why-2, ... that is free.
QString freeName(const QString& journal, const QString& why) {
    const QString stem = journal + QLatin1Char('.') + why;
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        if (!QFileInfo::exists(name)) return name;
    }
    return {};
}

}  // namespace

QString JournalFolder::setAside(platform::FileSystem& files, const QString& journal,
                                const QString& why) const {
    const QString name = freeName(journal, why);
    return !name.isEmpty() && files.rename(journal, name) ? name : QString();
}

QString JournalFolder::keepCopy(platform::FileSystem& files, const QString& journal,
                                const QString& why) const {
    const QString name = freeName(journal, why);
    return !name.isEmpty() && files.copy(journal, name) ? name : QString();
}

}  // namespace records
