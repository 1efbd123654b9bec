#pragma once

// One event as it is run: the draw, the list of winners, the journal and what the operator's commands do to
// them, without a widget. The window presents what the session says happened and asks the operator what the
// session asks through platform::Dialogs.
//
// Every stop, clearing and save goes to the journal as it happens (a stop before the session returns it, so
// the audience never sees a winner the journal lacks). At the start the session looks through the journal
// folder: what it finds comes back as a JournalsFound for the window to tell the operator, with the
// unfinished journal of this event, if there is one, offered for resuming.

#include "draw/draw.h"
#include "records/journal.h"
#include "records/resultstable.h"
#include "records/winnerlist.h"
#include "winnerlistcommands.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <future>
#include <memory>
#include <optional>

namespace platform {
class Dialogs;
class FileSystem;
class Random;
}  // namespace platform

namespace session {

// Why a journal was set aside: renamed in place with the reason's suffix, never deleted.
enum class SetAsideReason {
    NotThisEvent,  // its stops do not fit the event: out of turn, another prize, a number not in the pool
    Empty,         // not one whole record
    NotAJournal,   // its first line is no journal's
    OtherVersion,  // written by another version of the program
    Damaged,       // a record that is not the last one is garbled
    TooLarge,      // larger than any journal of an event can be
    Unreadable,    // cannot be read, or is no file
};

struct SetAside {
    QString name;  // the file's name as it now is (as it was, where it could not be renamed)
    SetAsideReason reason;
    int damagedLine = 0;  // 1-based, for Damaged
    bool operator==(const SetAside&) const = default;
};

// A journal that did not finish, and is not offered: another event's, left in place for that event's file to
// resume, or an older one of this event's, kept under another name.
struct UnfinishedJournal {
    QString name;
    QDateTime started;
    bool operator==(const UnfinishedJournal&) const = default;
};

// The unfinished journal of this event, which resume() would restore.
struct ResumeOffer {
    QString path;
    QDateTime started;
    int winners = 0;           // stops that gave a prize
    QList<draw::Stop> newest;  // the last three stops that gave a prize, oldest first
    int damagedLine = 0;       // a damaged journal's: the line from which it is damaged, and not resumed
};

// What the start found in the journal folder.
struct JournalsFound {
    QList<SetAside> setAside;
    QList<UnfinishedJournal> otherEvents;
    QList<UnfinishedJournal> olderOfThisEvent;  // set aside as not resumed: only the newest is offered
    std::optional<ResumeOffer> offer;
    // Others may write the folder: its journals are left alone, none is offered, and the event starts afresh.
    bool folderShared = false;
};

// A checkable draw as it stands: the seed (secret until the end), what it commits to, the audience's digits.
struct CheckableDraw {
    QByteArray seed;
    QByteArray fingerprint;
    QString audienceDigits;  // empty until typed in: nothing is drawn before

    QByteArray commitment() const;
};

class Session : public QObject {
    Q_OBJECT

public:
    // A checkable draw's rows after the results table, and what --verify reads back.
    static inline const QString kFingerprintRow = QStringLiteral("活动指纹");
    static inline const QString kCommitmentRow = QStringLiteral("承诺值");
    static inline const QString kDigitsRow = QStringLiteral("观众数字");
    static inline const QString kSeedRow = QStringLiteral("种子");
    static inline const QString kSeedLater = QStringLiteral("抽奖结束后公布");
    static inline const QString kAbandonedRow = QStringLiteral("放弃的抽奖");
    static inline const QString kAbandonedText = QStringLiteral("%1（%2 位获奖者）");
    static inline const QString kReceiptRow = QStringLiteral("收据");

    Session(draw::Event event, platform::Dialogs& dialogs, platform::FileSystem& files,
            platform::Random& random, platform::FileDialogSettings& saveDialog);
    ~Session();

    const draw::Draw& draw() const { return m_draw; }
    const draw::Event& event() const { return m_draw.event(); }
    records::WinnerList& winnerList() { return m_winnerList; }
    WinnerListCommands& commands() { return m_commands; }

    // One tick of a roll: the number to show, if any.
    std::optional<QString> tick() { return m_draw.tick(); }
    // Of a checkable event: its seed and digits; nothing for an event that rolls.
    const std::optional<CheckableDraw>& checkable() const { return m_checkable; }
    // The earlier draws of the event on record: of a checkable event, every one found in the journal folder
    // (left, declined, or lost before its digits), each with its commitment; of one that rolls, the draw
    // declined at the resume question.
    const QList<records::Abandoned>& abandoned() const { return m_abandoned; }
    // A finished checkable draw's receipt; nothing before the end, or for an event that rolls.
    std::optional<QString> receipt() const;
    // Every winner in the order drawn, and of a checkable event what it committed to, after the table.
    records::ResultsTable resultsTable() const;
    // Writes a checkable event's name, fingerprint and commitment to a text file, to print or post; true when
    // written.
    bool saveCommitment(const QString& fileName);
    // Takes the audience's digits (journaled) before the first stop; false if they are no digits or were
    // already given.
    bool setAudienceDigits(const QString& typed);

    // One click of the draw button; a stop is journaled and in the list when it returns. A checkable event
    // draws nothing before the audience's digits are in.
    draw::Draw::Outcome click();

    // A winner of the last stop was not there: voided (journaled, and marked in the list), and the same
    // position is drawn again. Nothing where there is no such winner to void (see Draw::voidWinner).
    std::optional<draw::Voided> voidWinner(const QString& number);

    // The three small buttons: save the list (true when written), clear it after asking (true when cleared),
    // and ask before leaving (true when the operator confirmed; the exit is journaled).
    bool save();
    // Saves through the dialog, whatever was saved before; true when written.
    bool saveAs();
    bool clear();
    bool confirmExit();
    // Ends the event cleanly: a resumed event's journal, and one with anything in it, records the exit; one
    // with nothing in it is taken away.
    void leave();
    // The window went full screen, or back: journaled with the first record worth keeping, for a resume to
    // restore; and what the resumed journal had.
    void recordScreen(bool fullScreen);
    bool resumedFullScreen() const { return m_resumedFullScreen; }
    // Makes the journal's file now, while nobody waits for it, rather than at the first stop.
    void prepareJournal();

    // Looks through the journal folder, sets aside what cannot be trusted, and journals the event there from
    // now on: in the offered journal after resume(), in a new one after startAfresh() (or when nothing is
    // offered, at once).
    JournalsFound openJournal(const QString& folder);
    // Takes the offer: the draw and the list as the journal left them. The last stop or void, to show, if
    // any.
    std::optional<draw::Drawn> resume();
    // Declines the offer: its journal is kept under another name and never offered again.
    void startAfresh();
    const records::Journal* journal() const { return m_journal.get(); }

    // Whether the last record went to the disk (with every one held back before it).
    bool journalWorks() const { return m_journalWorks; }

signals:
    // A click stopped the roll: its winners (one, several at once, or the closing entry), journaled and in
    // the list.
    void stopped(const QList<draw::Stop>& winners);
    // A winner of the last stop was absent: voided, journaled and marked in the list; the same position is
    // drawn again.
    void voided(const draw::Stop& absent);
    // The journal stopped going to the disk, or works again (what was held back written).
    void journalWorksChanged(bool works);
    // A write failed where the journal worked: where the journal is, for the operator's warning. Once until
    // it has worked again.
    void journalFailed(const QString& where);

private:
    void record(const records::JournalRecord& record);
    WinnerListCommands::Table tableToSave() const;
    void noteWrite(bool written);
    draw::Draw::Decider decider(const CheckableDraw* checkable) const;
    QList<QStringList> checkableRows() const;
    // Every draw of this event that the journal folder holds a commitment of, but the one offered.
    QList<records::Abandoned> earlierDraws() const;

    platform::Random& m_random;
    platform::FileSystem& m_files;
    QList<records::Abandoned> m_abandoned;  // earlier draws of the event, declined
    records::WinnerList m_winnerList;
    WinnerListCommands m_commands;
    draw::Draw m_draw;
    const QByteArray& identity() const { return m_identity.get(); }

    // The event's, which its journals carry: the digest of every participant, made while the window is built.
    std::shared_future<QByteArray> m_identity;
    QString m_folder;
    std::optional<records::JournalContents> m_offered;
    QString m_offeredPath;
    bool m_offeredDamaged = false;
    std::unique_ptr<records::Journal> m_journal;
    bool m_journalWorks = true;  // false from a failed write until one succeeds
    std::optional<CheckableDraw> m_checkable;
    bool m_fullScreen = false;
    bool m_screenDue = false;  // the window's state is yet to be journaled
    bool m_resumedFullScreen = false;
    bool m_folderShared = false;
};

}  // namespace session
