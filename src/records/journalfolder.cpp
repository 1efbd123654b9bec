#include "journalfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace records {

QString JournalFolder::standardPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journals");
}

std::unique_ptr<QLockFile> JournalFolder::lock() const {
    QDir().mkpath(m_path);
    auto lock = std::make_unique<QLockFile>(m_path + QStringLiteral("/prize-draw.lock"));
    lock->setStaleLockTime(0);  // held for the whole event, however long it runs
    if (!lock->tryLock() && lock->error() == QLockFile::LockFailedError) return nullptr;
    return lock;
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

QString JournalFolder::setAside(const QString& journal, const QString& why) const {
    const QString stem = journal + QLatin1Char('.') + why;
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        if (QFileInfo::exists(name)) continue;
        return QDir().rename(journal, name) ? name : QString();
    }
    return {};
}

}  // namespace records
