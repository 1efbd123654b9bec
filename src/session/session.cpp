#include "session.h"

#include "draw/checkable.h"
#include "platform/random.h"

#include "records/journalfolder.h"
#include "records/winnerfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace session {

using Verdict = records::JournalContents::Verdict;

namespace {

// The suffix a journal set aside for a reason takes.
QString suffix(SetAsideReason reason) {
    switch (reason) {
        case SetAsideReason::NotThisEvent:
        case SetAsideReason::Damaged:
            return QStringLiteral("damaged");
        case SetAsideReason::Empty:
            return QStringLiteral("empty");
        case SetAsideReason::NotAJournal:
            return QStringLiteral("not-a-journal");
        case SetAsideReason::OtherVersion:
            return QStringLiteral("other-version");
        case SetAsideReason::TooLarge:
            return QStringLiteral("too-large");
        case SetAsideReason::Unreadable:
            return QStringLiteral("unreadable");
    }
    return QStringLiteral("damaged");
}

// Why a journal cannot be trusted, or nothing where it can be: unfinished, or finished (an archive).
std::optional<SetAsideReason> distrust(Verdict verdict) {
    switch (verdict) {
        case Verdict::Unfinished:
        case Verdict::Finished:
        case Verdict::OtherEvent:
            return std::nullopt;
        case Verdict::Empty:
            return SetAsideReason::Empty;
        case Verdict::NotAJournal:
            return SetAsideReason::NotAJournal;
        case Verdict::OtherVersion:
            return SetAsideReason::OtherVersion;
        case Verdict::Damaged:
            return SetAsideReason::Damaged;
        case Verdict::TooLarge:
            return SetAsideReason::TooLarge;
        case Verdict::Unreadable:
            return SetAsideReason::Unreadable;
    }
    return SetAsideReason::Unreadable;
}

const QString kNotResumed = QStringLiteral("not-resumed");

}  // namespace

Session::Session(draw::Event event, platform::Dialogs& dialogs, platform::FileSystem& files,
                 platform::Random& random, platform::FileDialogSettings& saveDialog)
    : m_random(random),
      m_files(files),
      m_commands(m_winnerList, dialogs, files, saveDialog),
      m_draw(std::move(event), random),
      // A thread of its own only where the digest takes long enough to pay for it: for a big list of
      // participants (1 ms for 20,000).
      m_identity(
          std::async(m_draw.event().participants.size() > 20000 ? std::launch::async : std::launch::deferred,
                     [&event = m_draw.event()] { return event.identity(); })) {
    m_winnerList.setNames([this](const QString& number) { return m_draw.event().nameOf(number); });
    if (m_draw.event().checkable) {
        m_checkable = CheckableDraw{
            random.secret(draw::checkable::kSeedBytes), draw::checkable::fingerprint(m_draw.event()), {}};
        m_draw.setDecider(decider(&*m_checkable));
    }
    connect(&m_commands, &WinnerListCommands::saved, this,
            [this](const QString& file) { record(records::Saved{file}); });
}

Session::~Session() = default;

QByteArray CheckableDraw::commitment() const {
    return draw::checkable::commitment(seed);
}

draw::Draw::Decider Session::decider(const CheckableDraw* checkable) const {
    return [checkable](int position, int attempt, int poolSize) {
        return draw::checkable::winnerIndex(checkable->seed, checkable->fingerprint,
                                            checkable->audienceDigits, position, attempt, poolSize);
    };
}

QList<QStringList> Session::checkableRows() const {
    // The seed only once the event is over: revealed earlier, it would tell every winner still to come.
    const bool over = m_draw.phase() == draw::Draw::Phase::Ended;
    QList<QStringList> rows{{kFingerprintRow, QString::fromLatin1(m_checkable->fingerprint)},
                            {kCommitmentRow, QString::fromLatin1(m_checkable->commitment())},
                            {kDigitsRow, m_checkable->audienceDigits},
                            {kSeedRow, over ? QString::fromLatin1(m_checkable->seed.toHex()) : kSeedLater}};
    // The earlier draws of the event are no secret either.
    for (const records::Abandoned& abandoned : m_abandoned) {
        const QString which =
            abandoned.commitment.isEmpty() ? abandoned.journal : QString::fromLatin1(abandoned.commitment);
        rows << QStringList{kAbandonedRow, kAbandonedText.arg(which).arg(abandoned.winners)};
    }
    return rows;
}

records::ResultsTable Session::resultsTable() const {
    records::ResultsTable table = records::resultsTable(m_winnerList.entries(), m_draw.event());
    if (!m_checkable) return table;
    table.trailer = checkableRows();
    // The receipt sums up the table as it stands, once the seed is in it.
    if (m_draw.phase() != draw::Draw::Phase::Ended) return table;
    draw::checkable::Result result{m_checkable->fingerprint,
                                   m_checkable->commitment(),
                                   m_checkable->seed.toHex(),
                                   m_checkable->audienceDigits,
                                   {},
                                   {}};
    for (const QStringList& row : std::as_const(table.rows))
        result.rows << draw::checkable::Result::Row{row.constFirst().toInt(), row.at(2),
                                                    row.constLast().contains(records::kAbsentMark)};
    for (const QStringList& row : std::as_const(table.trailer))
        if (row.constFirst() == kAbandonedRow) result.abandoned << row.at(1);
    table.trailer << QStringList{kReceiptRow, draw::checkable::receipt(result)};
    return table;
}

std::optional<QString> Session::receipt() const {
    if (!m_checkable || m_draw.phase() != draw::Draw::Phase::Ended) return std::nullopt;
    return resultsTable().trailer.constLast().at(1);
}

bool Session::saveCommitment(const QString& fileName) {
    if (!m_checkable) return false;
    QStringList lines{m_draw.event().sourceName};
    for (const QStringList& row : checkableRows().mid(0, 2)) lines << row.join(QStringLiteral("："));
    return records::writeWinnerList(m_files, fileName, lines);
}

bool Session::setAudienceDigits(const QString& typed) {
    const std::optional<QString> digits = draw::checkable::audienceDigits(typed);
    if (!m_checkable || !m_checkable->audienceDigits.isEmpty() || !digits) return false;
    m_checkable->audienceDigits = *digits;
    // The seed reaches the disk only now, with the digits: whoever read it earlier could have chosen the
    // digits, and with them the winners.
    record(records::AudienceDigits{*digits, m_checkable->seed});
    return true;
}

draw::Draw::Outcome Session::click() {
    if (m_checkable && m_checkable->audienceDigits.isEmpty()) return draw::Draw::Refused{};
    draw::Draw::Outcome outcome = m_draw.click();
    if (auto* stop = std::get_if<draw::Stop>(&outcome)) {
        stop->at = QDateTime::currentDateTime();
        record(*stop);
        m_winnerList.append(*stop);
    } else if (auto* stops = std::get_if<draw::Stops>(&outcome)) {
        // One record for the whole stop: a crash keeps all of its winners or none.
        const QDateTime at = QDateTime::currentDateTime();
        for (draw::Stop& each : stops->winners) each.at = at;
        record(*stops);
        for (const draw::Stop& each : std::as_const(stops->winners)) m_winnerList.append(each);
    }
    if (const QList<draw::Stop> winners = draw::Draw::stopsOf(outcome); !winners.isEmpty())
        emit stopped(winners);
    return outcome;
}

std::optional<draw::Voided> Session::voidWinner(const QString& number) {
    const QList<draw::Stop>& voidable = m_draw.voidable();
    const auto absent = std::find_if(voidable.begin(), voidable.end(),
                                     [&](const draw::Stop& stop) { return stop.number == number; });
    if (absent == voidable.end()) return std::nullopt;
    const draw::Stop stop = *absent;
    std::optional<draw::Voided> done = m_draw.voidWinner(number);
    if (!done) return std::nullopt;
    done->at = QDateTime::currentDateTime();
    record(*done);
    m_winnerList.markAbsent(*done);
    emit voided(stop);
    return done;
}

bool Session::save() {
    return m_commands.saveWinnerList(tableToSave());
}

bool Session::saveAs() {
    return m_commands.saveWinnerListAs(tableToSave());
}

WinnerListCommands::Table Session::tableToSave() const {
    if (m_draw.event().sourceName.isEmpty()) return std::nullopt;  // the built-in event's text file
    return resultsTable();
}

bool Session::clear() {
    if (!m_commands.clearWinnerList()) return false;
    record(records::Cleared{});
    return true;
}

bool Session::confirmExit() {
    return m_commands.confirmExit();
}

void Session::leave() {
    if (!m_journal) return;
    if (m_journal->hasRecords())
        record(records::CleanExit{});
    else
        m_journal->discardIfEmpty();
}

void Session::prepareJournal() {
    if (m_journal) noteWrite(m_journal->prepare());
}

JournalsFound Session::openJournal(const QString& folder) {
    m_folder = folder;
    const records::JournalFolder journals(folder);
    JournalsFound found;
    if (!journals.isPrivate()) {
        found.folderShared = true;
        m_folderShared = true;
        startAfresh();
        return found;
    }
    for (auto& [path, contents] : journals.unfinished(identity())) {
        // A run that was killed before it recorded anything left its journal's header alone: nothing to
        // resume or tell of, of this event or another.
        if ((contents.verdict == Verdict::Unfinished || contents.verdict == Verdict::OtherEvent) &&
            contents.records == 0) {
            m_files.remove(path);
            continue;
        }
        auto reason = distrust(contents.verdict);
        if (contents.verdict == Verdict::OtherEvent) {
            // Never set aside: started with its own event file, the program resumes it there.
            found.otherEvents << UnfinishedJournal{QFileInfo(path).fileName(), contents.started};
            continue;
        }
        // A damaged journal, newer than any offered, offers what it holds before the damage.
        const bool intactPart = contents.verdict == Verdict::Damaged && contents.intactBefore && !m_offered;
        if (m_checkable && (contents.verdict == Verdict::Unfinished || intactPart) &&
            contents.seed.isEmpty() && !contents.commitment.isEmpty()) {
            // Its seed never reached the disk: that draw cannot go on, and is on record as abandoned.
            const QString renamed = journals.setAside(m_files, path, kNotResumed);
            found.olderOfThisEvent << UnfinishedJournal{
                QFileInfo(renamed.isEmpty() ? path : renamed).fileName(), contents.started};
            continue;
        }
        if (contents.verdict == Verdict::Unfinished || intactPart) {
            // Nothing happened in it: nothing to resume; but a checkable draw's seed, once its digits were
            // typed in, is resumed even before the first stop.
            if (contents.entries.isEmpty() && contents.seed.isEmpty()) continue;
            draw::Draw trial(m_draw.event(), m_random);
            const CheckableDraw journaled{contents.seed,
                                          m_checkable ? m_checkable->fingerprint : QByteArray(),
                                          contents.audienceDigits};
            if (m_checkable) trial.setDecider(decider(&journaled));
            if ((m_checkable && contents.seed.isEmpty()) ||
                !trial.replay(records::drawnOf(contents.entries))) {
                reason = SetAsideReason::NotThisEvent;
            } else if (m_offered) {
                // Older than the one offered: kept, not offered, and the operator is told.
                const QString renamed = journals.setAside(m_files, path, kNotResumed);
                found.olderOfThisEvent << UnfinishedJournal{
                    QFileInfo(renamed.isEmpty() ? path : renamed).fileName(), contents.started};
                continue;
            } else {
                const QList<draw::Stop> winners = records::winnersOf(contents.entries);
                found.offer = ResumeOffer{path, contents.started, contents.winners,
                                          winners.mid(std::max<qsizetype>(0, winners.size() - 3)),
                                          intactPart ? contents.damagedLine : 0};
                m_offeredPath = path;
                m_offeredDamaged = intactPart;
                m_offered = std::move(contents);
                continue;
            }
        }
        if (!reason) continue;
        const QString renamed = journals.setAside(m_files, path, suffix(*reason));
        found.setAside << SetAside{QFileInfo(renamed.isEmpty() ? path : renamed).fileName(), *reason,
                                   contents.damagedLine};
    }
    if (!m_offered) startAfresh();
    return found;
}

std::optional<draw::Drawn> Session::resume() {
    if (!m_offered) return std::nullopt;
    const records::JournalContents contents = *std::exchange(m_offered, std::nullopt);
    const QList<draw::Drawn> drawn = records::drawnOf(contents.entries);
    if (m_checkable) {
        m_checkable->seed = contents.seed;
        m_checkable->audienceDigits = contents.audienceDigits;
    }
    m_abandoned = contents.abandoned;
    m_resumedFullScreen = contents.fullScreen;
    if (!m_draw.replay(drawn)) {
        // Checked when it was offered; should the event have changed since, the journal is not this one's.
        records::JournalFolder(m_folder).setAside(m_files, m_offeredPath,
                                                  suffix(SetAsideReason::NotThisEvent));
        startAfresh();
        return std::nullopt;
    }
    m_winnerList.replay(contents.entries);
    m_commands.resumeSavingTo(contents.saveFileName);
    // Resumed from its intact part, a damaged journal is rewritten from the damage on: a copy keeps it whole.
    if (m_offeredDamaged)
        records::JournalFolder(m_folder).keepCopy(m_files, m_offeredPath, suffix(SetAsideReason::Damaged));
    m_journal = std::make_unique<records::Journal>(m_files, m_offeredPath, contents.trustedBytes,
                                                   contents.lastChecksum);
    if (drawn.isEmpty()) return std::nullopt;
    return drawn.back();
}

void Session::startAfresh() {
    const std::optional<records::JournalContents> declined = std::exchange(m_offered, std::nullopt);
    QString kept;  // never offered again
    if (declined) kept = records::JournalFolder(m_folder).setAside(m_files, m_offeredPath, kNotResumed);
    // A re-roll leaves a trace: the new draw's journal begins with the draws it abandoned. A checkable
    // draw's are every earlier one of the event, however it ended: a restart after a clean exit, or with
    // the latest journal taken away, is on record too.
    if (m_checkable && !m_folderShared)  // journals that anyone may have planted are no record
        m_abandoned = earlierDraws();
    else if (declined)
        m_abandoned = {records::Abandoned{
            QFileInfo(kept.isEmpty() ? m_offeredPath : kept).fileName(), declined->winners, {}}};
    m_journal =
        std::make_unique<records::Journal>(m_files, m_folder, identity(), QDateTime::currentDateTime());
    for (const records::Abandoned& abandoned : std::as_const(m_abandoned)) record(abandoned);
    // A checkable draw commits to a seed of its own, drawn at the start and never shown before: one that an
    // abandoned draw showed is never used again.
    if (m_checkable) record(records::Commitment{m_checkable->commitment()});
}

QList<records::Abandoned> Session::earlierDraws() const {
    QList<records::Abandoned> draws;
    const auto add = [&draws](const records::Abandoned& draw) {
        if (draw.commitment.isEmpty()) return;
        for (const records::Abandoned& known : std::as_const(draws))
            if (known.commitment == draw.commitment) return;
        draws << draw;
    };
    for (const auto& [path, contents] : records::JournalFolder(m_folder).ofEvent(identity())) {
        // What it found abandoned before it, then itself: a journal taken away still shows in its successor.
        for (const records::Abandoned& before : contents.abandoned) add(before);
        add(records::Abandoned{QFileInfo(path).fileName(), contents.winners, contents.commitment});
    }
    return draws;
}

void Session::record(const records::JournalRecord& record) {
    if (!m_journal) return;
    // The window's state goes with the first record that makes the journal worth keeping: a run that did
    // nothing but go full screen leaves no journal.
    if (std::exchange(m_screenDue, false) && !std::holds_alternative<records::CleanExit>(record))
        noteWrite(m_journal->record(records::Screen{m_fullScreen}));
    noteWrite(m_journal->record(record));
}

void Session::recordScreen(bool fullScreen) {
    m_fullScreen = fullScreen;
    if (m_journal && m_journal->hasRecords())
        record(records::Screen{fullScreen});
    else
        m_screenDue = true;
}

void Session::noteWrite(bool written) {
    if (written == m_journalWorks) return;
    m_journalWorks = written;
    emit journalWorksChanged(written);
    if (!written)
        emit journalFailed(QDir::toNativeSeparators(m_journal->fileName().isEmpty() ? m_journal->folder()
                                                                                    : m_journal->fileName()));
}

}  // namespace session
