#pragma once

#include "entry.h"
#include "platform/filesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <variant>

namespace records {

// A save of the list that succeeded, to the file that later saves rewrite.
struct Saved {
    QString fileName;
    bool operator==(const Saved&) const = default;
};

// The operator left the program by answering Yes to the exit question.
struct CleanExit {
    bool operator==(const CleanExit&) const = default;
};

// The operator declined to resume an earlier draw of the event: that journal, kept under this name, held
// so many winners. Recorded first in the journal of the draw that started afresh, so that a re-roll leaves
// a trace.
// Of a checkable draw, also the commitment of the draw abandoned (empty for journals before version 6, and
// for a rolling draw); it is any earlier draw of the event, declined, left or lost, not only the one offered.
struct Abandoned {
    QString journal;
    int winners = 0;
    QByteArray commitment;
    bool operator==(const Abandoned&) const = default;
};

// A checkable draw's commitment, recorded before anything is drawn; its seed stays in memory alone until
// the audience's digits are typed in, and goes to the journal with them, so that a restart after a crash
// draws the same winners. Whoever reads the journal before then learns nothing of the winners.
struct Commitment {
    QByteArray commitment;
    bool operator==(const Commitment&) const = default;
};
struct AudienceDigits {
    QString digits;
    QByteArray seed;
    bool operator==(const AudienceDigits&) const = default;
};

// The window went full screen, or back: a resume restores it.
struct Screen {
    bool fullScreen = false;
    bool operator==(const Screen&) const = default;
};

using JournalRecord = std::variant<draw::Stop, draw::Stops, Cleared, Saved, CleanExit, Abandoned,
                                   draw::Voided, Commitment, AudienceDigits, Screen>;

// The version of the journal's format that this program writes, and the oldest it reads (version 1 had no
// record of an abandoned draw, 2 no time of a stop, 3 no chain of checksums, 4 no stop of several winners,
// 5 a checkable draw's seed before its digits).
inline constexpr int kJournalVersion = 6;
inline constexpr int kOldestJournalVersion = 1;
inline constexpr int kFirstChainedVersion = 4;

// One line of a journal: a checksum, then the record's fields. Human-readable UTF-8. The checksum is of the
// fields and of previous, the checksum of the line before (the first eight characters of that line), so that
// every line links to the one before it back to the header; a line of a journal before version 4 links to
// nothing (previous empty).
QByteArray journalLine(const JournalRecord& record, const QByteArray& previous = {});
// The first line of a journal: the format's version, when the event started and which event it is.
QByteArray journalHeader(const QDateTime& started, const QByteArray& identity, int version = kJournalVersion);

// What a journal on disk holds, as far as it can be trusted.
struct JournalContents {
    enum class Verdict {
        Unfinished,    // the program did not leave cleanly: the event can be resumed
        Finished,      // the program left cleanly: an archive
        Empty,         // not one whole record
        NotAJournal,   // its first line is no journal's
        OtherVersion,  // written by another version of the program
        OtherEvent,    // the journal of another event
        Damaged,       // a record that is not the last one is garbled
        TooLarge,      // larger than any journal of an event can be
        Unreadable,    // cannot be read, or is no file
    };
    Verdict verdict = Verdict::Unreadable;
    QDateTime started;
    // Stops, voids and clearings, in order (for Damaged, those before the damage); a stop of several winners
    // gives one stop each.
    QList<Entry> entries;
    QString saveFileName;        // the file of the last save; empty if none
    QList<Abandoned> abandoned;  // earlier draws of the event that the operator declined to resume
    int winners = 0;             // stops that gave a prize
    int records = 0;             // whole records after the header, of any kind
    qint64 trustedBytes = 0;     // the length of the part that holds whole records
    int damagedLine = 0;         // 1-based, for Damaged
    bool intactBefore = false;   // for Damaged: the entries are this event's records before the damage
    bool finished = false;       // for OtherEvent: whether that event's program left cleanly
    QByteArray lastChecksum;     // of the last trusted line, where the journal is chained
    QByteArray commitment;       // of a checkable draw, from the start
    QByteArray seed;          // of a checkable draw, once its digits are typed in (from the start before 6)
    QString audienceDigits;   // of a checkable draw, once typed in
    bool fullScreen = false;  // as the window was last
};

JournalContents readJournal(const QString& path, const QByteArray& identity);

// The journal of one event: an append-only file in which every record is on the disk before record() returns
// true. A record that cannot be written stays pending, and goes to the disk, in order, with the next record
// that can be.
class Journal {
public:
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    static inline const QString kSuffix = QStringLiteral(".journal");

    // A new journal for an event that started now; its file is made in folder by prepare() or the first
    // record.
    Journal(platform::FileSystem& files, QString folder, const QByteArray& identity,
            const QDateTime& started);
    // Goes on writing an existing journal after the part that could be trusted, linking to the checksum of
    // its last whole line (nothing for a journal of a version before the chain).
    Journal(platform::FileSystem& files, QString path, qint64 trustedBytes, QByteArray lastChecksum);

    // True when this record and every one before it are on the disk.
    bool record(const JournalRecord& record);

    // Makes the file and puts its header on the disk ahead of the first record, which then costs one line's
    // write like every other. True when it is there.
    bool prepare() { return flush(); }
    // Takes away the file of a journal that never got a record: a run that did nothing leaves nothing.
    void discardIfEmpty();

    // Whether the journal holds anything, this run's records or a resumed run's: a run that did nothing
    // leaves no journal, not even of its exit; a resumed one always ends with its exit.
    bool hasRecords() const { return m_records > 0 || m_resumed; }

    // The journal's file; empty before it is made.
    QString fileName() const { return m_path; }
    QString folder() const { return m_folder; }

private:
    bool open();
    bool flush();

    platform::FileSystem& m_files;
    QString m_folder;
    QString m_path;
    QDateTime m_started;
    std::unique_ptr<platform::AppendedFile> m_file;
    qint64 m_size = 0;
    QByteArray m_pending;
    QByteArray m_previous;  // the checksum the next line links to
    int m_records = 0;
    bool m_resumed = false;  // written on after an earlier run's records
};

}  // namespace records
