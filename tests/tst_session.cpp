// The session's own rules, without a window: what it journals and when, and what it tells of its journal.

#include "faultyfilesystem.h"
#include "records/journal.h"
#include "rigs.h"
#include "smalldisk.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The journals of a folder.
QStringList journalsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

records::JournalContents onlyJournal(const QString& folder, const draw::Event& event) {
    const QStringList journals = journalsIn(folder);
    if (journals.size() != 1) return {};
    return records::readJournal(QDir(folder).filePath(journals.first()), event.identity());
}

}  // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void theSavedFileIsJournaledBeforeTheOperatorIsTold();
    void clearingAsksFirst();
    void theScreenGoesWithTheFirstRecordWorthKeeping();
    void aJournalThatFailsIsToldOnce();
    void aJournalsFaultsLoseNothing_data();
    void aJournalsFaultsLoseNothing();
    void aStopAndAVoidAreToldOnceOnTheDisk();
};

void TestSession::theSavedFileIsJournaledBeforeTheOperatorIsTold() {
    // A kill while "保存成功" is open loses nothing: the journal names the file by then.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journals"));
    SessionRig<> rig;
    rig.session.openJournal(folder);
    rig.drawOnce();
    const QString file = dir.filePath(QStringLiteral("名单.txt"));
    rig.dialogs.files = {file};
    QString journaledWhileTold;
    rig.dialogs.whileOpen = [&](const ScriptedDialogs::Box& box) {
        if (box.text.contains(QStringLiteral("保存成功")))
            journaledWhileTold = onlyJournal(folder, rig.session.event()).saveFileName;
    };
    QVERIFY(rig.session.save());
    QCOMPARE(journaledWhileTold, file);
}

void TestSession::clearingAsksFirst() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journals"));
    SessionRig<> rig;
    rig.session.openJournal(folder);
    rig.drawOnce();
    const auto clears = [&] {
        const QList<records::Entry> entries = onlyJournal(folder, rig.session.event()).entries;
        return std::count_if(entries.begin(), entries.end(), [](const records::Entry& entry) {
            return std::holds_alternative<records::Cleared>(entry);
        });
    };
    rig.dialogs.answers = {platform::Answer::No};
    QVERIFY(!rig.session.clear());
    QCOMPARE(rig.session.winnerList().shownLines().size(), 2);
    QCOMPARE(clears(), 0);
    rig.dialogs.answers = {platform::Answer::Yes};
    QVERIFY(rig.session.clear());
    QCOMPARE(rig.session.winnerList().shownLines().size(), 0);
    QCOMPARE(clears(), 1);
}

void TestSession::theScreenGoesWithTheFirstRecordWorthKeeping() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journals"));
    {
        // Full screen and nothing else: no journal left behind.
        SessionRig<> rig;
        rig.session.openJournal(folder);
        rig.session.recordScreen(true);
        rig.session.leave();
        QCOMPARE(journalsIn(folder), QStringList());
    }
    {
        // Full screen, then a stop: both journaled, and killed there, the resume is in full screen.
        SessionRig<> rig;
        rig.session.openJournal(folder);
        rig.session.recordScreen(true);
        rig.drawOnce();
        QCOMPARE(onlyJournal(folder, rig.session.event()).fullScreen, true);
    }
    SessionRig<> resumed;
    QVERIFY(resumed.session.openJournal(folder).offer);
    QVERIFY(resumed.session.resume());
    QVERIFY(resumed.session.resumedFullScreen());
    QCOMPARE(resumed.session.winnerList().shownLines().size(), 2);
}

void TestSession::aJournalThatFailsIsToldOnce() {
    // The disk fills under the journal: the operator is told once where it is, and the mark lasts until a
    // write goes through again, what was held back with it.
    if (!SmallDisk(64).isMounted()) QSKIP("this machine does not let the test mount a tmpfs");
    SmallDisk disk(64);
    const QString folder = disk.path() + QStringLiteral("/journals");
    QVERIFY(disk.fill());  // to the last byte, before the journal is made
    SessionRig<> rig;
    QSignalSpy works(&rig.session, &session::Session::journalWorksChanged);
    QSignalSpy failed(&rig.session, &session::Session::journalFailed);
    rig.session.openJournal(folder);
    for (int i = 0; i < 5; ++i) rig.drawOnce();
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains(QDir::toNativeSeparators(folder)));
    QCOMPARE(works.size(), 1);
    QCOMPARE(works.first().first().toBool(), false);
    QVERIFY(!rig.session.journalWorks());
    QVERIFY(disk.empty());
    rig.drawOnce();
    QCOMPARE(works.size(), 2);
    QCOMPARE(works.last().first().toBool(), true);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(onlyJournal(folder, rig.session.event()).entries, rig.session.winnerList().entries());
}

void TestSession::aJournalsFaultsLoseNothing_data() {
    QTest::addColumn<bool>("cannotOpen");  // the file cannot be made or opened, or its writes fail
    QTest::addColumn<bool>("resumed");     // a journal made, or one resumed
    for (const bool cannotOpen : {false, true})
        for (const bool resumed : {false, true})
            QTest::addRow("%s, %s", cannotOpen ? "cannot be opened" : "writes fail",
                          resumed ? "resumed" : "new")
                << cannotOpen << resumed;
}

void TestSession::aJournalsFaultsLoseNothing() {
    // The journal's file fails under the draw, as a disk does, on every system: the operator is told once,
    // the draw goes on, and once the disk takes writes again every record is there, in order.
    QFETCH(bool, cannotOpen);
    QFETCH(bool, resumed);
    QTemporaryDir folder;
    if (resumed) {
        SessionRig<> before;
        before.session.openJournal(folder.path());
        before.drawOnce();
    }
    SessionRig<FaultyFileSystem> rig;
    rig.dialogs.answers = {platform::Answer::Yes};  // resume
    const session::JournalsFound found = rig.session.openJournal(folder.path());
    QCOMPARE(found.offer.has_value(), resumed);
    if (resumed) rig.session.resume();
    if (!resumed) rig.drawOnce();  // a journal made and written
    QSignalSpy failed(&rig.session, &session::Session::journalFailed);
    QSignalSpy works(&rig.session, &session::Session::journalWorksChanged);
    (cannotOpen ? rig.files.journalCannotOpen : rig.files.journalFails) = true;
    if (cannotOpen) rig.files.journalFails = true;  // the file open already fails, and cannot be opened again
    for (int i = 0; i < 3; ++i) rig.drawOnce();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(works.size(), 1);
    QVERIFY(!rig.session.journalWorks());
    QCOMPARE(rig.session.winnerList().entries().size(), 4);  // the draw went on

    rig.files.journalCannotOpen = rig.files.journalFails = false;
    rig.drawOnce();
    QVERIFY(rig.session.journalWorks());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(onlyJournal(folder.path(), rig.session.event()).entries, rig.session.winnerList().entries());
}

void TestSession::aStopAndAVoidAreToldOnceOnTheDisk() {
    // The window shows what the session tells of: each stop and void is in the journal and the list by
    // then, so the audience never sees a winner the disk lacks.
    draw::Event event = draw::Event::builtIn();
    event.sourceName = QStringLiteral("年会.draw.toml");
    event.participants = QStringList{"1001", "1002", "1003", "1004", "1005"};
    event.prizes = {{QStringLiteral("二等奖"), 2, Qt::red, {}, 2}};
    QTemporaryDir folder;
    SessionRig<> rig(4, event);
    rig.session.openJournal(folder.path());
    QList<QList<draw::Stop>> stops;
    QList<draw::Stop> voids;
    QList<bool> onTheDisk;
    const auto journaled = [&] {
        const records::JournalContents contents = onlyJournal(folder.path(), event);
        onTheDisk << (contents.entries == rig.session.winnerList().entries() && contents.entries.size() > 0);
    };
    connect(&rig.session, &session::Session::stopped, this, [&](const QList<draw::Stop>& winners) {
        stops << winners;
        journaled();
    });
    connect(&rig.session, &session::Session::voided, this, [&](const draw::Stop& absent) {
        voids << absent;
        journaled();
    });
    rig.session.click();
    QCOMPARE(stops.size(), 0);  // a roll is no stop
    rig.session.click();
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().size(), 2);
    QCOMPARE(stops.first(), records::winnersOf(rig.session.winnerList().entries()));
    const draw::Stop absent = stops.first().first();
    QVERIFY(rig.session.voidWinner(absent.number));
    QCOMPARE(voids.size(), 1);
    QCOMPARE(voids.first().number, absent.number);
    QVERIFY(!rig.session.voidWinner(absent.number));  // once
    QCOMPARE(voids.size(), 1);
    rig.drawOnce();
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops.last().size(), 1);
    QCOMPARE(stops.last().first().position, absent.position);
    QCOMPARE(onTheDisk, (QList<bool>{true, true, true}));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
