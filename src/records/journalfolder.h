#pragma once

#include "journal.h"

#include <QList>
#include <QString>
#include <memory>

class QLockFile;

namespace records {

// The folder of the journals: one file per event, kept after the event as its archive. A journal that cannot
// be used is set aside under a name that says why, and never read again; nothing in the folder is deleted.
class JournalFolder {
public:
    struct Found {
        QString path;
        JournalContents contents;
    };

    explicit JournalFolder(QString path) : m_path(std::move(path)) {}

    // The user's data folder of the program, where its journals live.
    static QString standardPath();

    QString path() const { return m_path; }

    // Two copies of the program at once would draw from the same pool twice: the folder is locked for as
    // long as the lock lives. Nothing when another running copy holds it; a lock left by a copy that died is
    // taken over. Where the folder cannot be written, the lock is made in the user's runtime folder; where
    // none can be made at all, the lock returned is not held and stops nothing.
    std::unique_ptr<QLockFile> lock() const;

    // Whether only this user can have written the folder's journals: it is theirs, and no one else may write
    // it (a shared, world-writable folder lets anyone plant a journal). Windows' folders of a user's data are
    // the user's own.
    bool isPrivate() const;

    // Every journal that did not end with a clean exit, newest first, other events' too; the damaged ones
    // too.
    QList<Found> unfinished(const QByteArray& identity) const;
    // Every journal of this event, oldest first, whatever its state: finished, unfinished, set aside under
    // another name (as far as it can be read).
    QList<Found> ofEvent(const QByteArray& identity) const;

    // Renames a journal so that its name ends in "." and why; the new name, or empty if it could not.
    QString setAside(platform::FileSystem& files, const QString& journal, const QString& why) const;
    // Copies the journal under a name of the same kind, leaving it in place; the copy's name, or empty.
    QString keepCopy(platform::FileSystem& files, const QString& journal, const QString& why) const;

private:
    QString m_path;
};

}  // namespace records
