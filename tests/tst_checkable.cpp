// The checkable draw as a sceptic meets it: honest draws of every shape accepted, the seed nowhere to be read
// before the digits are in, every earlier start of an event on record, the receipt.
//
// With CHECKABLE_CORPUS set, the honest draws are also written there (event, participants, results and a
// cases.txt), for tests/checkable/verifiers.py to run the other two verifiers on the same files.

#include "draw/checkable.h"
#include "draw/eventfile.h"
#include "files.h"
#include "records/journalfolder.h"
#include "rigs.h"
#include "session/verification.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything the journal folder holds, every file's bytes together.
QByteArray folderBytes(const QString& folder) {
    QByteArray all;
    QDirIterator files(folder, QDir::Files | QDir::Hidden);
    while (files.hasNext()) all += readAll(files.next());
    return all;
}

// An event file of this shape, its participants in staff.csv beside it, loaded as the program loads it.
draw::Event eventIn(const QString& folder, const QString& stem, int participants,
                    const QList<std::pair<int, int>>& prizes, QRandomGenerator& rng) {
    // Now and then under a title and a blank row, as HR sends lists.
    QByteArray staff = rng.bounded(3) == 0 ? "2027 年会 抽奖名单,,\n\n工号,姓名,部门\n" : "工号,姓名,部门\n";
    QList<int> numbers;
    while (numbers.size() < participants) {
        const int number = int(rng.bounded(1, 3000));
        if (!numbers.contains(number)) numbers << number;
    }
    for (const int number : std::as_const(numbers))
        staff += QString::number(number).rightJustified(4, QLatin1Char('0')).toUtf8() + ",员工" +
                 QByteArray::number(number) + ",部" + QByteArray::number(number % 5) + '\n';
    if (rng.bounded(3) == 0) staff += ",,\n,,\n";  // the rows of commas a spreadsheet writes under a list
    writeFile(folder + QLatin1Char('/') + stem + QStringLiteral("-staff.csv"), staff);
    QByteArray toml =
        "organisation = \"X\"\ndraw = \"checkable\"\nparticipants = \"" + stem.toUtf8() + "-staff.csv\"\n";
    const char* names[] = {"纪念奖", "三等奖", "一等奖"};
    for (int i = 0; i < prizes.size(); ++i)
        toml += QByteArray("[[prizes]]\nname = \"") + names[i] +
                "\"\ncount = " + QByteArray::number(prizes.at(i).first) +
                "\nper_stop = " + QByteArray::number(prizes.at(i).second) + '\n';
    const QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".draw.toml");
    writeFile(path, toml);
    auto loaded = draw::loadEventFile(path);
    if (!std::holds_alternative<draw::Event>(loaded)) qFatal("the test's event file is not read");
    return std::get<draw::Event>(std::move(loaded));
}

struct Checkable : SessionRig<> {
    Checkable(const draw::Event& event, const QString& journals, std::uint64_t seed = 1)
        : SessionRig<>(seed, event) {
        // A No at the resume question, where one is asked.
        if (session.openJournal(journals).offer) session.startAfresh();
    }
    // Stops until the end, voiding now and then some of the last stop's winners, in any order, redraws too.
    int drawToTheEnd(QRandomGenerator& rng, int voids) {
        int voided = 0;
        while (session.draw().phase() != draw::Draw::Phase::Ended) {
            drawOnce(int(rng.bounded(3)));
            while (voided < voids && session.draw().canVoid() && rng.bounded(3) == 0) {
                const QList<draw::Stop>& voidable = session.draw().voidable();
                if (session.voidWinner(voidable.at(int(rng.bounded(int(voidable.size())))).number)) ++voided;
            }
        }
        return voided;
    }
    bool saveAs(const QString& path) {
        dialogs.files = {path};
        return session.saveAs();
    }
};

}  // namespace

class TestCheckable : public QObject {
    Q_OBJECT

private slots:
    void honestDrawsAreAccepted();
    void theSeedIsASecretOfTheSystem();
    void noSeedOnTheDiskBeforeTheDigits();
    void everyStartIsOnRecord_data();
    void everyStartIsOnRecord();
    void noSeedInResultsBeforeTheEnd();
};

void TestCheckable::honestDrawsAreAccepted() {
    // Events of every shape: a few to forty participants, prizes drawn one or several at a stop, absent
    // winners voided in any order and their redraws voided again, digits that begin with a zero, some with a
    // draw left before (and so on record), some staff lists under a title, saved as CSV and as a workbook.
    const QString corpus = qEnvironmentVariable("CHECKABLE_CORPUS");
    if (!corpus.isEmpty()) {
        QDir(corpus).removeRecursively();
        QVERIFY(QDir().mkpath(corpus));
    }
    QTemporaryDir dir;
    QByteArray cases;
    QRandomGenerator rng(2027);
    for (int n = 0; n < 120; ++n) {
        QList<std::pair<int, int>> prizes;
        int winners = 0;
        for (int p = 0, count = int(rng.bounded(1, 4)); p < count; ++p) {
            prizes << std::pair{int(rng.bounded(1, 7)), int(rng.bounded(1, 5))};
            winners += prizes.last().first;
        }
        const int participants = winners + int(rng.bounded(1, 15));
        const QString stem = QStringLiteral("e%1").arg(n, 3, 10, QLatin1Char('0'));
        const QString folder = corpus.isEmpty() ? dir.path() : corpus;
        const draw::Event event = eventIn(folder, stem, participants, prizes, rng);
        const QString journals = dir.filePath(stem + QStringLiteral("-journals"));
        QString digits =
            QString::number(rng.bounded(1000000u)).rightJustified(6 + int(rng.bounded(4)), QLatin1Char('0'));
        if (n % 5 == 0) {  // a draw begun and left
            Checkable left(event, journals, n);
            QVERIFY(left.session.setAudienceDigits(QStringLiteral("111111")));
            left.drawOnce();
            left.session.leave();
        }
        Checkable rig(event, journals, n + 1000);
        QVERIFY(rig.session.setAudienceDigits(digits));
        const int voids = rig.drawToTheEnd(rng, participants - winners);
        for (const QString& kind : {QStringLiteral("-results.csv"), QStringLiteral("-results.xlsx")}) {
            const QString results = folder + QLatin1Char('/') + stem + kind;
            QVERIFY(rig.saveAs(results));
            const session::Verification verified = session::verifyResults(event, results);
            QVERIFY2(verified.holds, qPrintable(stem + QLatin1Char(' ') + verified.said));
            // It says what to compare: the absences, the earlier draw, the receipt the hall saw.
            QVERIFY2(verified.said.contains(voids ? QStringLiteral("未到场：%1 人次").arg(voids)
                                                  : QStringLiteral("未到场：无")),
                     qPrintable(verified.said));
            QCOMPARE(verified.said.contains(QStringLiteral("放弃的抽奖：1 次")), n % 5 == 0);
            QVERIFY(verified.said.contains(QStringLiteral("收据：") + *rig.session.receipt()));
            cases +=
                stem.toUtf8() + ".draw.toml " + QFileInfo(results).fileName().toUtf8() + " ok 核对无误\n";
        }
    }
    if (!corpus.isEmpty()) writeFile(corpus + QStringLiteral("/cases.txt"), cases);
}

void TestCheckable::theSeedIsASecretOfTheSystem() {
    // The seed is the bytes the system's cryptographic generator gave, nothing of the clock's: the rig's
    // generator gives known ones, which must come back at the end.
    QTemporaryDir dir;
    QRandomGenerator rng(1);
    const draw::Event event = eventIn(dir.path(), QStringLiteral("e"), 10, {{3, 1}}, rng);
    Checkable rig(event, dir.filePath(QStringLiteral("journals")));
    QCOMPARE(rig.random.secrets.size(), 1);
    QCOMPARE(rig.random.secrets.first().size(), draw::checkable::kSeedBytes);
    QCOMPARE(rig.session.checkable()->seed, rig.random.secrets.first());
    QCOMPARE(rig.session.checkable()->commitment(), draw::checkable::commitment(rig.random.secrets.first()));
}

void TestCheckable::noSeedOnTheDiskBeforeTheDigits() {
    QTemporaryDir dir;
    QRandomGenerator rng(2);
    const draw::Event event = eventIn(dir.path(), QStringLiteral("e"), 10, {{3, 1}}, rng);
    const QString journals = dir.filePath(QStringLiteral("journals"));
    QByteArray firstCommitment;
    {
        Checkable rig(event, journals);
        rig.session.prepareJournal();
        const QByteArray seed = rig.session.checkable()->seed;
        firstCommitment = rig.session.checkable()->commitment();
        // Whoever reads the user's files while the commitment is shown finds it, and not the seed, in any
        // form.
        const QByteArray disk = folderBytes(journals);
        QVERIFY(disk.contains(firstCommitment));
        QVERIFY(!disk.contains(seed.toHex()) && !disk.contains(seed) && !disk.contains(seed.toBase64()));
        // Killed here, before the digits.
    }
    // That draw cannot go on: a new seed, and the one shown before is on record as abandoned.
    Checkable again(event, journals, 2);
    QVERIFY(again.session.checkable()->commitment() != firstCommitment);
    QCOMPARE(again.session.abandoned().size(), 1);
    QCOMPARE(again.session.abandoned().first().commitment, firstCommitment);
    QCOMPARE(again.session.abandoned().first().winners, 0);
    // Once the digits are in, the seed goes to the journal with them, for a restart to draw the same winners.
    QVERIFY(again.session.setAudienceDigits(QStringLiteral("271828")));
    QVERIFY(folderBytes(journals).contains(again.session.checkable()->seed.toHex()));
}

void TestCheckable::everyStartIsOnRecord_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("after a clean exit") << "exit";
    QTest::newRow("declined at the resume question") << "decline";
    QTest::newRow("its journal taken away, an older one left") << "remove";
}

void TestCheckable::everyStartIsOnRecord() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    QRandomGenerator rng(3);
    const draw::Event event = eventIn(dir.path(), QStringLiteral("e"), 12, {{4, 1}, {1, 1}}, rng);
    const QString journals = dir.filePath(QStringLiteral("journals"));
    QList<QByteArray> earlier;
    QString latest;
    // Two draws before this one: the first left after a winner, the second after three.
    for (const int stops : {1, 3}) {
        Checkable before(event, journals, stops);
        earlier << before.session.checkable()->commitment();
        QVERIFY(before.session.setAudienceDigits(QStringLiteral("314159")));
        for (int i = 0; i < stops; ++i) before.drawOnce();
        latest = before.session.journal()->fileName();
        if (stops == 1 || how == QLatin1String("exit")) before.session.leave();
    }
    if (how == QLatin1String("remove")) QVERIFY(QFile::remove(latest));

    Checkable rig(event, journals, 9);
    QList<QByteArray> recorded;
    for (const records::Abandoned& abandoned : rig.session.abandoned()) recorded << abandoned.commitment;
    // The removed journal's draw is lost with it; the one before it is still on record.
    QCOMPARE(recorded, how == QLatin1String("remove") ? earlier.mid(0, 1) : earlier);
    QCOMPARE(rig.session.abandoned().constLast().winners, how == QLatin1String("remove") ? 1 : 3);
    QVERIFY(!recorded.contains(rig.session.checkable()->commitment()));
#ifdef Q_OS_UNIX
    // In a folder that others may write, the journals there are no record: anyone could have planted them.
    QVERIFY(QFile::setPermissions(journals, QFileDevice::Permissions(0x7777)));
    Checkable shared(event, journals, 10);
    QVERIFY(shared.session.abandoned().isEmpty());
    QVERIFY(QFile::setPermissions(journals,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
#endif

    // Every table carries them, and so does the check.
    QVERIFY(rig.session.setAudienceDigits(QStringLiteral("161803")));
    rig.drawToTheEnd(rng, 0);
    const QString results = dir.filePath(QStringLiteral("结果.csv"));
    QVERIFY(rig.saveAs(results));
    const QString saved = QString::fromUtf8(readAll(results));
    for (const QByteArray& commitment : std::as_const(recorded))
        QVERIFY(saved.contains(session::Session::kAbandonedRow + QLatin1Char(',') +
                               QString::fromLatin1(commitment)));
    const session::Verification verified = session::verifyResults(event, results);
    QVERIFY2(verified.holds, qPrintable(verified.said));
    QVERIFY2(verified.said.contains(QStringLiteral("放弃的抽奖：%1 次").arg(recorded.size())),
             qPrintable(verified.said));
}

void TestCheckable::noSeedInResultsBeforeTheEnd() {
    // A table saved mid-event tells what was committed to, not the seed, which would tell every winner to
    // come; nor a receipt, which needs the seed.
    QTemporaryDir dir;
    QRandomGenerator rng(4);
    const draw::Event event = eventIn(dir.path(), QStringLiteral("e"), 12, {{4, 2}, {1, 1}}, rng);
    Checkable rig(event, dir.filePath(QStringLiteral("journals")));
    QVERIFY(rig.session.setAudienceDigits(QStringLiteral("314159")));
    rig.drawOnce();
    const QByteArray seed = rig.session.checkable()->seed;
    for (const QString& name : {QStringLiteral("中途.csv"), QStringLiteral("中途.xlsx")}) {
        QVERIFY(rig.saveAs(dir.filePath(name)));
        const session::Verification verified = session::verifyResults(event, dir.filePath(name));
        QCOMPARE(verified.said, QStringLiteral("核对不通过：结果里还没有公布种子：请用抽奖结束后保存的结果"));
    }
    const records::ResultsTable table = rig.session.resultsTable();
    for (const QStringList& row : table.trailer) {
        QVERIFY(!row.join(QString()).contains(QString::fromLatin1(seed.toHex())));
        QVERIFY(row.constFirst() != session::Session::kReceiptRow);
    }
    QVERIFY(!readAll(dir.filePath(QStringLiteral("中途.csv"))).contains(seed.toHex()));
    QVERIFY(!rig.session.receipt());
}

QTEST_MAIN(TestCheckable)
#include "tst_checkable.moc"
