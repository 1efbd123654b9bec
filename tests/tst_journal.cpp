// The journal: records read back as written, damaged journals recognised, what a session finds in the folder
// and resumes (and the window shows as the screen last showed it), and a journal that cannot be written never
// stopping the draw.

#include "draw/checkable.h"
#include "files.h"
#include "ordinaryuser.h"
#include "records/journal.h"
#include "records/journalfolder.h"
#include "rigs.h"
#include "smalldisk.h"
#include "ui/program.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <csignal>
#endif

using records::JournalContents;
using Verdict = JournalContents::Verdict;
using platform::Answer;

Q_DECLARE_METATYPE(Verdict)

namespace {

const QByteArray kIdentity = draw::Event::builtIn().identity();
const QDateTime kStarted = QDateTime(QDate(2026, 12, 18), QTime(19, 30, 5, 250));
const QByteArray kSeed(draw::checkable::kSeedBytes, '\x5a');
const QByteArray kCommitment = draw::checkable::commitment(QByteArray(draw::checkable::kSeedBytes, '\x01'));

QByteArray stopLine(int position, const char* number) {
    return records::journalLine(draw::Stop{position, QStringLiteral("纪念奖"), QString::fromLatin1(number)});
}

// The lines linked as a journal of this version links them: each line's checksum over the checksum of the
// line before and its own payload.
QList<QByteArray> linked(QList<QByteArray> lines) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray payload = lines[i].mid(9).chopped(1);
        lines[i] = QCryptographicHash::hash(lines[i - 1].left(8) + ' ' + payload, QCryptographicHash::Sha256)
                       .toHex()
                       .left(8) +
                   ' ' + payload + '\n';
    }
    return lines;
}

QByteArray chained(const QList<QByteArray>& lines) {
    return linked(lines).join();
}

// A journal of three stops, line by line, each line's checksum of itself alone (as before version 4).
QList<QByteArray> threeUnlinkedStops() {
    return {records::journalHeader(kStarted, kIdentity), stopLine(1, "6481"), stopLine(2, "8999"),
            stopLine(3, "5543")};
}

// The same, linked.
QList<QByteArray> threeStops() {
    return linked(threeUnlinkedStops());
}

#ifdef Q_OS_LINUX
// Writes past this many bytes fail in this process for as long as it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of the end of the process
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};
#endif

struct Rig : WindowRig<> {
    QPushButton* drawButton = button(u"按钮1");
    QLabel* number = window.findChild<QLabel*>(QStringLiteral("标签1"));
    QLabel* prize = window.findChild<QLabel*>(QStringLiteral("奖"));

    explicit Rig(std::uint64_t seed = 1) : WindowRig(seed) {}

    void drawOnce() {
        drawButton->click();
        window.tick();
        drawButton->click();
    }
    int warnings() const { return journalWarnings(); }
    QLabel* journalMark() { return window.findChild<QLabel*>(QStringLiteral("记录无法写入")); }
};

// What the operator sees of the draw, to compare a resumed window with the one that died.
struct Seen {
    QStringList list;
    QString number, prize, prizeColour, caption, saveFileName;
    bool enabled;
    draw::DrawState state;
    bool operator==(const Seen&) const = default;
};

Seen seen(Rig& rig) {
    return {rig.window.winnerList().shownLines(),
            rig.number->text(),
            rig.prize->text(),
            rig.prize->palette().color(rig.prize->backgroundRole()).name(),
            rig.drawButton->text(),
            rig.window.commands().saveFileName(),
            rig.drawButton->isEnabled(),
            rig.window.draw().state()};
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void readsBackWhatWasWritten();
    void damaged_data();
    void damaged();
    void resumes_data();
    void resumes();
    void aResumedWindowShowsTheLastStop_data();
    void aResumedWindowShowsTheLastStop();
    void declined();
    void anOlderUnfinishedJournalIsTold();
    void aDamagedJournalResumesItsIntactPart();
    void aSharedFolderIsNotTrusted();
    void setsAsideWhatCannotBeTrusted();
    void theOperatorIsTold();
    void unwritableFolder();
    void fullDisk();
    void oneCopyAtATime();
    void leftLocks_data();
    void leftLocks();
    void cleanExitLeavesAnArchive();
    void aSaveIsJournaledBeforeItIsReported();
    void programRunsWithTheJournal();
    void fullScreenIsResumed();
};

void TestJournal::readsBackWhatWasWritten() {
    QTemporaryDir dir;
    platform::DiskFileSystem disk;
    records::Journal journal(disk, dir.path(), kIdentity, kStarted);
    QCOMPARE(journal.fileName(), QString());  // made with the first record, not before
    const QString strange = QStringLiteral("/名单/a\tb\\c\nd\r.txt");
    const QDateTime stopped = kStarted.addSecs(70);
    const QList<records::JournalRecord> records{
        draw::Stop{1, QStringLiteral("纪念奖"), QStringLiteral("0012"), false, stopped},
        records::Cleared{},
        records::Saved{strange},
        records::Abandoned{QStringLiteral("2026-12-18_19-00-00.journal.not-resumed"), 12, kCommitment},
        records::Commitment{draw::checkable::commitment(kSeed)},
        records::AudienceDigits{QStringLiteral("314159"), kSeed},
        draw::Stop{2, QStringLiteral("纪念奖"), QStringLiteral("ab C9")},
        draw::Voided{2, QStringLiteral("ab C9"), stopped.addSecs(5)},
        draw::Stop{2, QStringLiteral("纪念奖"), QStringLiteral("0345")},
        draw::Stops{{draw::Stop{3, QStringLiteral("幸运奖"), QStringLiteral("0007"), false, stopped, 2},
                     draw::Stop{4, QStringLiteral("幸运奖"), QStringLiteral("0008"), false, stopped, 2}}},
        draw::Stop{5, QStringLiteral("完"), QString(), true},
    };
    for (const auto& record : records) QVERIFY(journal.record(record));
    QCOMPARE(QFileInfo(journal.fileName()).fileName(), QStringLiteral("2026-12-18_19-30-05.journal"));

    JournalContents contents = records::readJournal(journal.fileName(), kIdentity);
    QCOMPARE(contents.verdict, Verdict::Unfinished);
    QCOMPARE(contents.started, kStarted);
    QCOMPARE(contents.entries,
             (QList<records::Entry>{
                 draw::Stop{1, QStringLiteral("纪念奖"), QStringLiteral("0012"), false, stopped},
                 records::Cleared{}, draw::Stop{2, QStringLiteral("纪念奖"), QStringLiteral("ab C9")},
                 draw::Voided{2, QStringLiteral("ab C9"), stopped.addSecs(5)},
                 draw::Stop{2, QStringLiteral("纪念奖"), QStringLiteral("0345")},
                 draw::Stop{3, QStringLiteral("幸运奖"), QStringLiteral("0007"), false, stopped, 2},
                 draw::Stop{4, QStringLiteral("幸运奖"), QStringLiteral("0008"), false, stopped, 2},
                 draw::Stop{5, QStringLiteral("完"), QString(), true}}));
    QCOMPARE(contents.saveFileName, strange);
    QCOMPARE(contents.abandoned,
             (QList<records::Abandoned>{
                 {QStringLiteral("2026-12-18_19-00-00.journal.not-resumed"), 12, kCommitment}}));
    QCOMPARE(contents.commitment, draw::checkable::commitment(kSeed));
    QCOMPARE(contents.seed, kSeed);
    QCOMPARE(contents.audienceDigits, QStringLiteral("314159"));
    QCOMPARE(contents.winners, 4);
    QCOMPARE(contents.trustedBytes, QFileInfo(journal.fileName()).size());
    // One line a record, readable as text.
    QFile file(journal.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 13);
    QVERIFY(
        lines.at(1).endsWith("stop\t1\t纪念奖\t0012\t" + QByteArray::number(stopped.toMSecsSinceEpoch())));
    // A stop of several is one line: a crash keeps all of its winners or none.
    QVERIFY(lines.at(10).endsWith("stops\t3\t幸运奖\t" + QByteArray::number(stopped.toMSecsSinceEpoch()) +
                                  "\t0007\t0008"));
    file.close();

    QVERIFY(journal.record(records::CleanExit{}));
    QCOMPARE(records::readJournal(journal.fileName(), kIdentity).verdict, Verdict::Finished);

    // A checkable draw's seed that is not the one its commitment promised is no record of this program's.
    records::Journal forged(disk, dir.path(), kIdentity, kStarted.addDays(1));
    for (const records::JournalRecord& record : QList<records::JournalRecord>{
             records::Commitment{draw::checkable::commitment(kSeed)},
             records::AudienceDigits{QStringLiteral("314159"), QByteArray(draw::checkable::kSeedBytes, 'x')},
             records::Cleared{}})
        QVERIFY(forged.record(record));
    const JournalContents unpromised = records::readJournal(forged.fileName(), kIdentity);
    QCOMPARE(unpromised.verdict, Verdict::Damaged);
    QCOMPARE(unpromised.damagedLine, 3);

    // A second event started within the same second gets a name of its own.
    records::Journal second(disk, dir.path(), kIdentity, kStarted);
    QVERIFY(second.record(records::Cleared{}));
    QCOMPARE(QFileInfo(second.fileName()).fileName(), QStringLiteral("2026-12-18_19-30-05-2.journal"));
}

void TestJournal::damaged_data() {
    QTest::addColumn<QByteArray>("bytes");  // "<folder>" makes a folder of the name, "<huge>" a huge file
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("stops");  // the stops that can be trusted; of a damaged journal, those before
    QTest::addColumn<int>("damagedLine");  // for a damaged journal

    const QList<QByteArray> lines = threeStops();
    const QByteArray whole = lines.join();
    const QByteArray allButLast = whole.left(whole.size() - lines.last().size());
    QTest::newRow("whole") << whole << Verdict::Unfinished << 3 << 0;
    for (int cut = 0; cut < lines.last().size(); ++cut)
        QTest::addRow("last record cut at byte %d", cut)
            << allButLast + lines.last().left(cut) << Verdict::Unfinished << 2 << 0;
    QByteArray flippedMiddle = whole;
    flippedMiddle[lines.at(0).size() + lines.at(1).size() + 12] ^= 0x20;
    QTest::newRow("a flipped byte in the middle") << flippedMiddle << Verdict::Damaged << 1 << 3;
    QByteArray flippedLast = whole;
    flippedLast[whole.size() - 3] ^= 0x01;
    // Whole, with its line break, but not as it was written: changed afterwards, not torn.
    QTest::newRow("a flipped byte in the last record") << flippedLast << Verdict::Damaged << 2 << 4;
    QTest::newRow("records after the clean exit")
        << chained(lines + QList<QByteArray>{records::journalLine(records::CleanExit{}), stopLine(4, "9155"),
                                             stopLine(5, "6352")})
        << Verdict::Damaged << 0 << 6;
    // Lines whose own checksums hold, but not the chain: taken out, swapped, added by hand.
    QTest::newRow("a line taken out of the middle")
        << lines.at(0) + lines.at(1) + lines.at(3) << Verdict::Damaged << 1 << 3;
    QTest::newRow("two lines swapped")
        << lines.at(0) + lines.at(2) + lines.at(1) + lines.at(3) << Verdict::Damaged << 0 << 2;
    QTest::newRow("a line added that links to nothing")
        << whole + stopLine(4, "9155") << Verdict::Damaged << 3 << 5;
    QTest::newRow("an unknown version")
        << records::journalHeader(kStarted, kIdentity, records::kJournalVersion + 1) + lines.mid(1).join()
        << Verdict::OtherVersion << 0 << 0;
    QTest::newRow("version 1, without abandoned draws or a chain")
        << records::journalHeader(kStarted, kIdentity, 1) + threeUnlinkedStops().mid(1).join()
        << Verdict::Unfinished << 3 << 0;
    QTest::newRow("version 3, without a chain")
        << records::journalHeader(kStarted, kIdentity, 3) + threeUnlinkedStops().mid(1).join()
        << Verdict::Unfinished << 3 << 0;
    QTest::newRow("another event's") << chained(QList<QByteArray>{
                                                    records::journalHeader(kStarted, QByteArray(64, 'a'))} +
                                                threeUnlinkedStops().mid(1))
                                     << Verdict::OtherEvent << 3 << 0;
    QTest::newRow("empty") << QByteArray() << Verdict::Empty << 0 << 0;
    QTest::newRow("the header cut short") << lines.first().left(20) << Verdict::Empty << 0 << 0;
    QTest::newRow("binary garbage") << QByteArray(
                                           "\x7f"
                                           "ELF\x02\x01\x01\n\0\0\0\x13\x37\nzzz\n",
                                           18)
                                    << Verdict::NotAJournal << 0 << 0;
    QTest::newRow("a folder") << QByteArray("<folder>") << Verdict::Unreadable << 0 << 0;
    QTest::newRow("huge garbage") << QByteArray("<huge>") << Verdict::TooLarge << 0 << 0;
}

void TestJournal::damaged() {
    QFETCH(QByteArray, bytes);
    QFETCH(Verdict, verdict);
    QFETCH(int, stops);
    QFETCH(int, damagedLine);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.journal"));
    if (bytes == "<folder>") {
        QVERIFY(QDir().mkpath(path));
    } else if (bytes == "<huge>") {
        writeFile(path, "garbage");
        QVERIFY(QFile::resize(path, records::Journal::kMaxBytes + 1));  // sparse: no real disk used
    } else {
        writeFile(path, bytes);
    }
    const JournalContents contents = records::readJournal(path, kIdentity);
    QCOMPARE(contents.verdict, verdict);
    QCOMPARE(int(contents.entries.size()), stops);
    QCOMPARE(contents.damagedLine, damagedLine);
    if (verdict == Verdict::Unfinished) {
        // What is trusted ends at a line break, and a journal that goes on from there reads whole.
        platform::DiskFileSystem disk;
        records::Journal journal(disk, path, contents.trustedBytes, contents.lastChecksum);
        QVERIFY(journal.record(draw::Stop{stops + 1, QStringLiteral("纪念奖"), QStringLiteral("1122")}));
        const JournalContents after = records::readJournal(path, kIdentity);
        QCOMPARE(after.verdict, Verdict::Unfinished);
        QCOMPARE(int(after.entries.size()), stops + 1);
        QCOMPARE(std::get<draw::Stop>(after.entries.last()).number, QStringLiteral("1122"));
    }
}

void TestJournal::resumes_data() {
    QTest::addColumn<int>("stops");
    QTest::addColumn<bool>("rolling");  // killed in the middle of the next roll
    QTest::newRow("seven stops, a clear and a save") << 7 << false;
    QTest::newRow("killed while rolling") << 5 << true;
    QTest::newRow("the whole event") << 60 << false;
}

void TestJournal::resumes() {
    QFETCH(int, stops);
    QFETCH(bool, rolling);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journals"));  // does not exist yet
    QStringList listBefore;
    draw::DrawState stateBefore;
    QString savedTo;
    {
#ifdef Q_OS_UNIX
        // Made for this user alone, also where the umask would let the group write it: otherwise it could not
        // be resumed from.
        const mode_t umaskBefore = ::umask(002);
        const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
#endif
        SessionRig<> rig(stops);
        QVERIFY(!rig.session.openJournal(folder).offer);
        rig.dialogs.files.push_back(dir.filePath(QStringLiteral("名单.txt")));
        for (int i = 1; i <= stops; ++i) {
            rig.drawOnce();
            if (i == 3) {
                rig.dialogs.answers.push_back(Answer::Yes);
                QVERIFY(rig.session.clear());
            }
            if (i == 5) QVERIFY(rig.session.save());
        }
        if (rolling) {
            rig.session.click();
            for (int i = 0; i < 5; ++i) rig.session.tick();
        }
        listBefore = rig.session.winnerList().shownLines();
        stateBefore = rig.session.draw().state();
        savedTo = rig.session.commands().saveFileName();
        QVERIFY(!savedTo.isEmpty());
    }  // the session goes without its exit: as if the program had been killed
#ifdef Q_OS_UNIX
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
#endif

    SessionRig<> rig(99);
    const session::JournalsFound found = rig.session.openJournal(folder);
    QVERIFY(found.setAside.isEmpty() && found.otherEvents.isEmpty());
    QVERIFY(found.offer);
    QCOMPARE(found.offer->winners, std::min(stops, 59));
    QVERIFY2(std::abs(found.offer->started.secsTo(QDateTime::currentDateTime())) < 120,
             qPrintable(found.offer->started.toString()));
    const std::optional<draw::Drawn> last = rig.session.resume();
    QVERIFY(last && std::holds_alternative<draw::Stop>(*last));
    QCOMPARE(std::get<draw::Stop>(*last).position,
             stops);  // a roll under way when the program died did not count
    QCOMPARE(rig.session.winnerList().shownLines(), listBefore);
    QCOMPARE(rig.session.draw().state().pool, stateBefore.pool);
    QCOMPARE(rig.session.draw().state().drawPosition, stateBefore.drawPosition);
    QCOMPARE(rig.session.draw().phase(), stops < 60 ? draw::Draw::Phase::Stopped : draw::Draw::Phase::Ended);
    QCOMPARE(rig.session.commands().saveFileName(), savedTo);
    QVERIFY(rig.dialogs.boxes.empty());

    // The file the journal names is rewritten only once the operator says so (anyone who can write the
    // journal folder can name a file there); No asks for another. Asked once.
    const bool another = stops == 7;
    rig.dialogs.answers.push_back(another ? Answer::No : Answer::Yes);
    const QString other = dir.filePath(QStringLiteral("另一个名单.txt"));
    if (another) rig.dialogs.files.push_back(other);
    QVERIFY(rig.session.save());
    QCOMPARE(
        rig.dialogs.boxes.front().text,
        QStringLiteral("上次的抽奖把名单保存在：\r\n%1\r\n这次也保存到这个文件、覆盖它吗？选“否”另选文件。")
            .arg(QDir::toNativeSeparators(savedTo)));
    QCOMPARE(rig.dialogs.boxes.front().code, platform::MessageCode::YesNoQuestionNoDefault);
    QCOMPARE(int(rig.dialogs.fileDialogs.size()), another ? 1 : 0);
    QCOMPARE(rig.session.commands().saveFileName(), another ? other : savedTo);
    QVERIFY(rig.session.save());
    QCOMPARE(int(rig.dialogs.boxes.size()), 3);  // the question, and two saves told
    rig.dialogs.boxes.clear();

    // The resumed event goes on in the same journal, and a later start resumes it again.
    if (stops < 60) {
        rig.drawOnce();
        const QStringList list = rig.session.winnerList().shownLines();
        QCOMPARE(list.at(list.size() - 2),
                 QStringLiteral("[%1]%2").arg(stops + 1).arg(stops + 1 <= 20 ? "纪念奖" : "四等奖"));
    }
    QCOMPARE(int(QDir(folder).entryList({QStringLiteral("*.journal")}).size()), 1);
    SessionRig<> again(7);
    QVERIFY(again.session.openJournal(folder).offer);
    QVERIFY(again.session.resume());
    QCOMPARE(again.session.winnerList().shownLines(), rig.session.winnerList().shownLines());
    QCOMPARE(again.session.draw().pool(), rig.session.draw().pool());

    // Left without a draw more: a clean exit all the same, and the next start offers nothing.
    again.dialogs.answers.push_back(Answer::Yes);
    QVERIFY(again.session.confirmExit());
    again.session.leave();
    SessionRig<> next(3);
    const session::JournalsFound after = next.session.openJournal(folder);
    QVERIFY(!after.offer && after.setAside.isEmpty());
}

void TestJournal::aResumedWindowShowsTheLastStop_data() {
    resumes_data();
}

void TestJournal::aResumedWindowShowsTheLastStop() {
    // The operator is asked, and after Yes the screen is as the last stop left it.
    QFETCH(int, stops);
    QFETCH(bool, rolling);
    QTemporaryDir dir;
    Seen before;
    QString lastNumber;   // on the display after the last stop
    QStringList winners;  // as the list showed each, cleared or not
    {
        Rig rig(stops);
        rig.window.openJournal(dir.path());
        rig.dialogs.files.push_back(dir.filePath(QStringLiteral("名单.txt")));
        for (int i = 1; i <= stops; ++i) {
            rig.drawOnce();
            const QStringList shown = rig.window.winnerList().shownLines();
            if (!shown.last().startsWith(u'[')) winners << shown.at(shown.size() - 2) + u' ' + shown.last();
            if (i == 3) {
                rig.dialogs.answers.push_back(Answer::Yes);
                rig.click(u"清空所有记录");
            }
            if (i == 5) rig.click(u"保存所有记录");
        }
        lastNumber = rig.number->text();
        if (rolling) {
            rig.drawButton->click();
            for (int i = 0; i < 5; ++i) rig.window.tick();
        }
        before = seen(rig);
        if (rolling) before.caption = QStringLiteral("再次滚动");  // the roll that died does not count
    }

    // As the program starts: asked before the window is shown, whose first frame is then the resumed one.
    Rig rig(99);
    rig.dialogs.answers.push_back(Answer::Yes);
    bool shownWhenAsked = true;
    rig.dialogs.whileOpen = [&](const ScriptedDialogs::Box&) { shownWhenAsked = rig.window.isVisible(); };
    rig.window.start(dir.path(), false);
    QVERIFY(!shownWhenAsked);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QCOMPARE(int(rig.dialogs.boxes.size()), 1);
    // The newest winner is in sight, however long the list.
    auto* list = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
    QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(newest)));
    const QString question = rig.dialogs.boxes.front().text;
    const QString started =
        question.section(QStringLiteral("这场活动开始于 "), 1).section(QStringLiteral("。"), 0, 0);
    QCOMPARE(question,
             QStringLiteral("上次的抽奖没有正常结束。\r\n记录里有 %1 位获奖者，这场活动开始于 %2。\r\n"
                            "最后抽中的是：%3\r\n要接着上次的抽奖继续吗？")
                 .arg(std::min(stops, 59))
                 .arg(started)
                 .arg(winners.mid(winners.size() - 3).join(QStringLiteral("、"))));
    QVERIFY(QDateTime::fromString(started, QStringLiteral("yyyy-MM-dd HH:mm")).isValid());
    QCOMPARE(rig.dialogs.boxes.front().code, platform::MessageCode::YesNoQuestion);
    const Seen after = seen(rig);
    QCOMPARE(after.list, before.list);
    QCOMPARE(after.number, lastNumber);
    QCOMPARE(after.prize, before.prize);
    QCOMPARE(after.prizeColour, before.prizeColour);
    QCOMPARE(after.caption, before.caption);
    QCOMPARE(after.enabled, stops < 60);
    QCOMPARE(after.saveFileName, before.saveFileName);
    if (!rolling) QCOMPARE(after, before);
}

void TestJournal::aDamagedJournalResumesItsIntactPart() {
    // Damaged at its fourth line: the three lines before are offered, saying so; resumed, the journal goes on
    // from them, and a copy keeps the damaged one whole.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("2026-01-02_10-00-00.journal"));
    QByteArray damaged = threeStops().join();
    damaged[damaged.size() - 3] ^= 0x01;
    writeFile(path, damaged);
    WindowRig<> rig;
    rig.dialogs.answers = {platform::Answer::Yes};
    rig.window.openJournal(dir.path());
    QVERIFY(rig.dialogs.boxes.front().text.startsWith(ui::MainWindow::kDamagedJournal.arg(4)));
    QCOMPARE(rig.window.draw().state().drawPosition, 3);
    QCOMPARE(rig.window.winnerList().shownLines(), (QStringList{"[1]纪念奖", "6481", "[2]纪念奖", "8999"}));
    QFile copy(path + QStringLiteral(".damaged"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), damaged);
    rig.click(u"按钮1");
    rig.click(u"按钮1");
    const JournalContents after = records::readJournal(path, kIdentity);
    QCOMPARE(after.verdict, Verdict::Unfinished);
    QCOMPARE(after.winners, 3);
}

void TestJournal::anOlderUnfinishedJournalIsTold() {
    // Two unfinished journals of this event: the newer is offered, the older kept, and the operator hears of
    // both.
    const auto plant = [](const QString& folder) {
        writeFile(QDir(folder).filePath(QStringLiteral("2026-01-01_10-00-00.journal")),
                  chained({records::journalHeader(kStarted.addDays(-1), kIdentity), stopLine(1, "8999")}));
        writeFile(QDir(folder).filePath(QStringLiteral("2026-01-02_10-00-00.journal")), threeStops().join());
    };
    QTemporaryDir dir;
    plant(dir.path());
    SessionRig<> rig;
    const session::JournalsFound found = rig.session.openJournal(dir.path());
    QVERIFY(found.offer);
    QCOMPARE(found.offer->winners, 3);
    QCOMPARE(found.offer->newest, (QList<draw::Stop>{{1, QStringLiteral("纪念奖"), QStringLiteral("6481")},
                                                     {2, QStringLiteral("纪念奖"), QStringLiteral("8999")},
                                                     {3, QStringLiteral("纪念奖"), QStringLiteral("5543")}}));
    QCOMPARE(found.olderOfThisEvent,
             (QList<session::UnfinishedJournal>{
                 {QStringLiteral("2026-01-01_10-00-00.journal.not-resumed"), kStarted.addDays(-1)}}));

    QTemporaryDir again;
    plant(again.path());
    Rig window;
    window.window.openJournal(again.path());  // and No to the question
    QCOMPARE(int(window.dialogs.boxes.size()), 2);
    QCOMPARE(window.dialogs.boxes.front().text,
             QStringLiteral("这场活动还有更早的、没有正常结束的抽奖记录，已改名留在原处，不会接着抽：\r\n"
                            "2026-01-01_10-00-00.journal.not-resumed（开始于 2026-12-17 19:30）"));
    QVERIFY(window.dialogs.boxes.back().text.contains(
        QStringLiteral("最后抽中的是：[1]纪念奖 6481、[2]纪念奖 8999、[3]纪念奖 5543\r\n")));
}

void TestJournal::aSharedFolderIsNotTrusted() {
#ifdef Q_OS_UNIX
    // Anyone may write a world-writable folder, and plant a journal that decides the winners: its journals
    // are neither offered nor touched.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("2026-01-02_10-00-00.journal")), threeStops().join());
    const auto owners = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QVERIFY(
        QFile::setPermissions(dir.path(), owners | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    SessionRig<> rig;
    const session::JournalsFound found = rig.session.openJournal(dir.path());
    QVERIFY(found.folderShared);
    QVERIFY(!found.offer && found.setAside.isEmpty());
    QCOMPARE(filesIn(dir.path()), QStringList{"2026-01-02_10-00-00.journal"});
    QCOMPARE(rig.session.draw().pool().size(), 100);
    Rig window;
    window.window.openJournal(dir.path());
    QCOMPARE(int(window.dialogs.boxes.size()), 1);
    QCOMPARE(
        window.dialogs.boxes.front().text,
        QStringLiteral(
            "别的用户也能写入抽奖记录的文件夹：\r\n%1\r\n里面的记录可能被人改过，这次不续接，也不改动它们。"
            "请把这个文件夹设为只有自己能写入。")
            .arg(dir.path()));
    // The user's own again: the journal is offered.
    QVERIFY(QFile::setPermissions(dir.path(), owners));
    SessionRig<> later;
    QVERIFY(later.session.openJournal(dir.path()).offer);
#else
    QSKIP("a Windows user's data folder is the user's own");
#endif
}

void TestJournal::declined() {
    QTemporaryDir dir;
    QByteArray journalBytes;
    QString journalName;
    {
        SessionRig<> rig;
        QVERIFY(!rig.session.openJournal(dir.path()).offer);
        for (int i = 0; i < 4; ++i) rig.drawOnce();
        journalName = rig.session.journal()->fileName();
    }
    {
        QFile file(journalName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        journalBytes = file.readAll();
    }
    SessionRig<> rig;
    const session::JournalsFound found = rig.session.openJournal(dir.path());
    QVERIFY(found.offer);
    QCOMPARE(found.offer->winners, 4);
    QCOMPARE(found.offer->path, journalName);
    rig.session.startAfresh();
    QCOMPARE(rig.session.winnerList().shownLines(), QStringList{});
    QCOMPARE(rig.session.draw().pool().size(), 100);
    QCOMPARE(rig.session.draw().phase(), draw::Draw::Phase::Idle);
    QVERIFY(rig.dialogs.boxes.empty());
    // Kept under a name that says so, every byte of it, and never offered again.
    const QString kept = journalName + QStringLiteral(".not-resumed");
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), journalBytes);
    rig.drawOnce();
    // The new draw's journal says which draw it abandoned.
    const JournalContents fresh = records::readJournal(rig.session.journal()->fileName(), kIdentity);
    QCOMPARE(fresh.abandoned, (QList<records::Abandoned>{{QFileInfo(kept).fileName(), 4, {}}}));
    SessionRig<> later;
    const session::JournalsFound again = later.session.openJournal(dir.path());
    QVERIFY(again.offer);  // the fresh event's journal is offered, the old one is not
    QCOMPARE(again.offer->winners, 1);
    QCOMPARE(again.offer->path, rig.session.journal()->fileName());
}

namespace {

// Journals of every kind that cannot be resumed, and one that can be of another event, in folder.
void plantJournals(const QString& folder) {
    QList<QByteArray> lines = threeStops();
    QByteArray damaged = lines.join();
    damaged[lines.at(0).size() + 14] ^= 0x01;
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-01_10-00-00.journal")), damaged);
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-02_10-00-00.journal")),
              chained({records::journalHeader(kStarted, QByteArray(64, 'b')), stopLine(1, "6481")}));
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-03_10-00-00.journal")), QByteArray());
    // A journal whose stops this event never made.
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-04_10-00-00.journal")),
              chained({records::journalHeader(kStarted, kIdentity), stopLine(1, "1000")}));
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("2026-01-05_10-00-00.journal"))));
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-06_10-00-00.journal")),
              chained({records::journalHeader(kStarted, kIdentity), stopLine(1, "6481"),
                       records::journalLine(records::CleanExit{})}));
    // Another event's archive: not a word about it.
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-07_10-00-00.journal")),
              chained({records::journalHeader(kStarted, QByteArray(64, 'c')), stopLine(1, "6481"),
                       records::journalLine(records::CleanExit{})}));
    // Runs killed before they recorded anything, of another event and of this one: their headers alone, which
    // go without a word.
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-08_10-00-00.journal")),
              records::journalHeader(kStarted, QByteArray(64, 'd')));
    writeFile(QDir(folder).filePath(QStringLiteral("2026-01-09_10-00-00.journal")),
              records::journalHeader(kStarted, kIdentity));
}

}  // namespace

void TestJournal::setsAsideWhatCannotBeTrusted() {
    QTemporaryDir dir;
    plantJournals(dir.path());
    SessionRig<> rig;
    const session::JournalsFound found = rig.session.openJournal(dir.path());
    using Reason = session::SetAsideReason;
    QCOMPARE(found.setAside,
             (QList<session::SetAside>{
                 {QStringLiteral("2026-01-05_10-00-00.journal.unreadable"), Reason::Unreadable},
                 {QStringLiteral("2026-01-04_10-00-00.journal.damaged"), Reason::NotThisEvent},
                 {QStringLiteral("2026-01-03_10-00-00.journal.empty"), Reason::Empty},
                 {QStringLiteral("2026-01-01_10-00-00.journal.damaged"), Reason::Damaged, 2}}));
    QCOMPARE(found.otherEvents.size(), 1);
    QCOMPARE(found.otherEvents.front().name, QStringLiteral("2026-01-02_10-00-00.journal"));
    QCOMPARE(found.otherEvents.front().started.toSecsSinceEpoch(), kStarted.toSecsSinceEpoch());
    QVERIFY(!found.offer);
    QVERIFY(rig.dialogs.boxes.empty());  // the session tells nobody: the window does
    QCOMPARE(filesIn(dir.path()),
             (QStringList{"2026-01-01_10-00-00.journal.damaged", "2026-01-02_10-00-00.journal",
                          "2026-01-03_10-00-00.journal.empty", "2026-01-04_10-00-00.journal.damaged",
                          "2026-01-05_10-00-00.journal.unreadable", "2026-01-06_10-00-00.journal",
                          "2026-01-07_10-00-00.journal"}));
    QCOMPARE(rig.session.draw().pool().size(), 100);
    // Set aside once, and then left alone; the other event is still waiting for its file.
    SessionRig<> again;
    const session::JournalsFound later = again.session.openJournal(dir.path());
    QVERIFY(later.setAside.isEmpty());
    QCOMPARE(later.otherEvents.size(), 1);
}

void TestJournal::theOperatorIsTold() {
    QTemporaryDir dir;
    plantJournals(dir.path());
    Rig rig;
    rig.window.openJournal(dir.path());
    QCOMPARE(int(rig.dialogs.boxes.size()), 2);  // a word on each kind, and no question
    const auto& box = rig.dialogs.boxes.front();
    QCOMPARE(box.code, platform::MessageCode::OkWarning);
    QCOMPARE(box.text.split(QStringLiteral("\r\n")),
             (QStringList{"以下抽奖记录不能使用，已改名留在原处，没有删除：",
                          "2026-01-05_10-00-00.journal.unreadable：无法读取",
                          "2026-01-04_10-00-00.journal.damaged：记录与这场活动不符",
                          "2026-01-03_10-00-00.journal.empty：没有一条完整的记录",
                          "2026-01-01_10-00-00.journal.damaged：第 2 行已损坏"}));
    // Another event left unfinished is never set aside: started with its own file, the program resumes it.
    QCOMPARE(rig.dialogs.boxes.back().text,
             QStringLiteral("另一场活动的抽奖没有正常结束，它的记录留在原处：\r\n"
                            "2026-01-02_10-00-00.journal（开始于 2026-12-18 19:30）\r\n"
                            "要接着那场抽奖，请用那场活动的活动文件启动程序。"));
}

void TestJournal::unwritableFolder() {
    if (isRoot()) {
        QString failure;
        if (!rerunAsOrdinaryUser(120000, &failure)) QSKIP("setpriv is not available to drop root");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journals"));
#ifdef Q_OS_WIN
    // Windows' read-only attribute does not keep files out of a folder: a file stands where the folder goes.
    writeFile(folder, "not a folder");
    const auto makeWritable = [&] { return QFile::remove(folder) && QDir().mkpath(folder); };
#else
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto makeWritable = [&] {
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const auto restore = qScopeGuard(makeWritable);
#endif
    // The lock is made elsewhere: two copies are still one at a time.
    {
        const records::JournalFolder journals(folder);
        const auto first = journals.lock();
        QVERIFY(first && first->isLocked());
        QVERIFY(!journals.lock());
    }

    Rig rig;
    rig.window.openJournal(folder);
    rig.dialogs.files.push_back(dir.filePath(QStringLiteral("名单.txt")));
    for (int i = 0; i < 30; ++i) rig.drawOnce();
    QCOMPARE(rig.warnings(), 1);  // once, at the first stop
    QCOMPARE(rig.dialogs.boxes.front().title, QStringLiteral("抽奖记录"));
    QVERIFY(rig.dialogs.boxes.front().text.contains(QDir::toNativeSeparators(folder)));
    QCOMPARE(rig.window.winnerList().shownLines().size(), 60);
    // And the window says so for as long as it lasts.
    QVERIFY(rig.journalMark()->isVisibleTo(&rig.window));
    QCOMPARE(rig.journalMark()->text(), QStringLiteral("抽奖记录无法写入磁盘：请及时保存获奖名单"));

    // The folder can be written again: the next stop writes everything held back, in order.
    QVERIFY(makeWritable());
    rig.drawOnce();
    QVERIFY(!rig.journalMark()->isVisibleTo(&rig.window));
    const QString journal = rig.window.journal()->fileName();
    QVERIFY(!journal.isEmpty());
    JournalContents contents = records::readJournal(journal, kIdentity);
    QCOMPARE(contents.verdict, Verdict::Unfinished);
    QCOMPARE(contents.entries, rig.window.winnerList().entries());

    int warnings = 1;
#ifdef Q_OS_LINUX
    // It fails anew, here at a limit of the file's size: one more warning, and the event goes on.
    {
        const FileSizeLimit limit(QFileInfo(journal).size());
        for (int i = 0; i < 10; ++i) rig.drawOnce();
        QCOMPARE(rig.warnings(), 2);
        QCOMPARE(records::readJournal(journal, kIdentity).entries.size(), contents.entries.size());
    }
    warnings = 2;
#else
    for (int i = 0; i < 10; ++i) rig.drawOnce();
#endif
    for (int i = 0; i < 19; ++i) rig.drawOnce();
    QCOMPARE(rig.warnings(), warnings);
    QCOMPARE(records::readJournal(journal, kIdentity).entries, rig.window.winnerList().entries());
    QVERIFY(!rig.drawButton->isEnabled());  // the event ended, and was saved
    QCOMPARE(rig.window.winnerList().shownLines().size(), 119);
}

void TestJournal::fullDisk() {
    if (!isRoot()) QSKIP("mounting a small tmpfs needs root");
    SmallDisk disk(64);
    if (!disk.isMounted()) QSKIP("this machine does not let the test mount a tmpfs");
    QTemporaryDir dir;
    QVERIFY(disk.fill());  // to the last byte, before the journal is made
    Rig rig;
    rig.window.openJournal(disk.path() + QStringLiteral("/journals"));
    rig.dialogs.files.push_back(dir.filePath(QStringLiteral("名单.txt")));
    for (int i = 0; i < 20; ++i) rig.drawOnce();
    QCOMPARE(rig.warnings(), 1);
    QCOMPARE(rig.window.winnerList().shownLines().size(), 40);
    QVERIFY(rig.journalMark()->isVisibleTo(&rig.window));

    QVERIFY(disk.empty());
    for (int i = 0; i < 40; ++i) rig.drawOnce();
    const QString journal = rig.window.journal()->fileName();
    const JournalContents contents = records::readJournal(journal, kIdentity);
    QCOMPARE(contents.entries, rig.window.winnerList().entries());
    QCOMPARE(contents.saveFileName, dir.filePath(QStringLiteral("名单.txt")));
    QCOMPARE(rig.warnings(), 1);
    QVERIFY(!rig.drawButton->isEnabled());
    QVERIFY(!rig.journalMark()->isVisibleTo(&rig.window));
}

void TestJournal::oneCopyAtATime() {
    QTemporaryDir dir;
    const records::JournalFolder journals(dir.filePath(QStringLiteral("journals")));
    {
        const auto first = journals.lock();
        QVERIFY(first && first->isLocked());
        QVERIFY(!journals.lock());
    }
    QVERIFY(journals.lock());

    // A copy that was killed leaves its lock file behind; the next copy takes it over.
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), journals.path()});
    QVERIFY(holder.waitForReadyRead(10000));
    QVERIFY(!journals.lock());
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(journals.path() + QStringLiteral("/prize-draw.lock")));
    QVERIFY(journals.lock());
}

void TestJournal::leftLocks_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("age");  // seconds
    QTest::addColumn<bool>("taken");
    // As this process would write it: Qt tells a lock of a live process by the id and the program's name.
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUtf8() +
                            "\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    // A power cut while the lock was made; Windows (and Wine) giving a dead copy's id to this one.
    QTest::newRow("empty") << QByteArray() << 60 << true;
    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe zz\n") << 60 << true;
    QTest::newRow("this process's id") << self << 0 << true;
    QTest::newRow("this process's id, with the machine's") << self + QSysInfo::machineUniqueId() + "\n"
                                                           << 0 << true;
#ifdef Q_OS_WIN
    // A lock no process holds open is left behind, however new.
    QTest::newRow("empty, made a moment ago") << QByteArray() << 0 << true;
#else
    // Another copy may be writing its lock at this very moment.
    QTest::newRow("empty, made a moment ago") << QByteArray() << 0 << false;
#endif
}

void TestJournal::leftLocks() {
    QFETCH(QByteArray, contents);
    QFETCH(int, age);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const records::JournalFolder journals(dir.path());
    QFile left(dir.filePath(QStringLiteral("prize-draw.lock")));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(contents);
    left.close();
    QVERIFY(left.open(QIODevice::ReadWrite));
    QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
    left.close();
    const auto lock = journals.lock();
    QCOMPARE(bool(lock), taken);
    if (taken) QVERIFY(lock->isLocked());
}

void TestJournal::cleanExitLeavesAnArchive() {
    QTemporaryDir dir;
    QString journal;
    {
        Rig rig;
        rig.window.openJournal(dir.path());
        rig.drawOnce();
        rig.dialogs.answers.push_back(Answer::Yes);
        rig.click(u"退出");
        journal = rig.window.journal()->fileName();
    }
    QCOMPARE(records::readJournal(journal, kIdentity).verdict, Verdict::Finished);
    Rig next;
    next.window.openJournal(dir.path());
    QCOMPARE(int(next.dialogs.boxes.size()), 0);  // nothing to resume, nothing set aside
    QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(journal).fileName()});

    // The journal's file is made once the window is up, so that the first stop writes but its line; a run
    // that did nothing takes it away again, leaving not even a journal of its exit.
    QSignalSpy shown(&next.window, &ui::MainWindow::firstFrameShown);
    next.window.show();
    QVERIFY(shown.wait());
    QTRY_COMPARE(filesIn(dir.path()).size(), 2);
    QCOMPARE(records::readJournal(next.window.journal()->fileName(), kIdentity).verdict, Verdict::Unfinished);
    next.dialogs.answers.push_back(Answer::Yes);
    next.click(u"退出");
    QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(journal).fileName()});
}

void TestJournal::aSaveIsJournaledBeforeItIsReported() {
    // A kill while "保存成功！" is still open keeps the save: the next start knows the file.
    QTemporaryDir dir;
    SessionRig<> rig;
    rig.session.openJournal(dir.path());
    rig.drawOnce();
    const QString list = dir.filePath(QStringLiteral("名单.txt"));
    for (int save = 1; save <= 2; ++save) {  // through the dialog, then to the known file
        rig.dialogs.files.push_back(list);
        QString journaled = QStringLiteral("<no box>");
        rig.dialogs.whileOpen = [&](const ScriptedDialogs::Box& box) {
            if (box.text.endsWith(QStringLiteral("保存成功！")))
                journaled = records::readJournal(rig.session.journal()->fileName(), kIdentity).saveFileName;
        };
        QVERIFY(rig.session.save());
        QCOMPARE(journaled, list);
    }
}

void TestJournal::programRunsWithTheJournal() {
    // The program as main() runs it: its journal in the user's data folder, its exit status the event
    // loop's, and a second copy at a time refused.
#ifdef Q_OS_WIN
    // Nothing moves a Windows user's data folder: Qt's test mode gives the test a folder of its own in it.
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = records::JournalFolder::standardPath();
    QVERIFY(folder.endsWith(QStringLiteral("/qttest/prize-draw/journals")));
    QDir(folder).removeRecursively();
    const auto unset = qScopeGuard([folder] {
        QDir(folder).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    });
#else
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const auto unset = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    const QString folder = records::JournalFolder::standardPath();
    QVERIFY(folder.startsWith(dir.path()));
#endif
    {
        ui::Program program;
        QTimer::singleShot(0, [&] {
            program.window().findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
            program.window().findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
            QCoreApplication::exit(3);
        });
        QCOMPARE(program.run(), 3);
    }
    const auto found = records::JournalFolder(folder).unfinished(kIdentity);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().contents.winners, 1);

    const auto held = records::JournalFolder(folder).lock();
    QVERIFY(held);
    ui::Program second;
    QString said;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                said = box->text();
                box->accept();
            }
        }
    });
    QCOMPARE(second.run(), 1);
    QCOMPARE(said,
             QStringLiteral("抽奖程序已经在运行。\n同时运行两个会从同一批号码里抽两次，这一个将关闭。"));
    QVERIFY(!second.window().isVisible());
}

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        QCoreApplication app(argc, argv);
        const auto lock = records::JournalFolder(QString::fromLocal8Bit(argv[2])).lock();
        std::puts(lock ? "locked" : "not locked");
        std::fflush(stdout);
        return app.exec();  // until it is killed
    }
    // The ordinary user of the read-only case has no home and no runtime folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));
    TestJournal test;
    return QTest::qExec(&test, argc, argv);
}

void TestJournal::fullScreenIsResumed() {
    QTemporaryDir dir;
    {
        // Gone full screen, one stop, then killed.
        WindowRig<> rig(1);
        rig.window.openJournal(dir.path());
        rig.window.toggleFullScreen();
        rig.click(u"按钮1");
        rig.click(u"按钮1");
    }
    WindowRig<> rig(1);
    rig.dialogs.answers = {platform::Answer::Yes};  // resume
    rig.window.start(dir.path(), false);
    QVERIFY(rig.window.isFullScreen());
    // Back to the window, another stop, killed again: it comes back windowed.
    rig.window.toggleFullScreen();
    rig.click(u"按钮1");
    rig.click(u"按钮1");
    WindowRig<> again(1);
    again.dialogs.answers = {platform::Answer::Yes};
    again.window.start(dir.path(), false);
    QVERIFY(!again.window.isFullScreen());
    QCOMPARE(again.window.winnerList().shownLines().size(), 4);

    // A run that did nothing but go full screen leaves no journal.
    QTemporaryDir empty;
    {
        WindowRig<> idle(1);
        idle.window.openJournal(empty.path());
        idle.window.toggleFullScreen();
        idle.window.session().leave();
    }
    QCOMPARE(QDir(empty.path()).entryList({QStringLiteral("*.journal*")}, QDir::Files), QStringList{});
}

#include "tst_journal.moc"
