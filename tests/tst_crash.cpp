// The program killed with SIGKILL at random moments of an event on a real X server, again and again, and
// started anew each time: what it resumes is what the screen showed, no number wins twice, and a saved list
// is always whole. The built-in event, and an event from a file whose prizes draw several winners at a stop
// and whose operator redraws for absent winners.
//
// The child is this executable run with --child: the real window, journal, disk and generator, driven by a
// random operator, telling on standard output what the screen showed. Only the message boxes are scripted.

#include "draw/eventfile.h"
#include "platform/diskfilesystem.h"
#include "platform/gbk.h"
#include "records/journalfolder.h"
#include "scripteddialogs.h"
#include "session/winnerlistcommands.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <random>
#include <set>

namespace {

void say(const QJsonObject& message) {
    std::fputs(QJsonDocument(message).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray fileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += *platform::gbkLine(line);
    return bytes;
}

QString digest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonArray array(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

// Lines of the list as the screen shows them, without the marks of absent winners, which a void adds later.
QStringList unmarked(QStringList lines) {
    for (QString& line : lines) line.remove(QStringLiteral("（未到场）"));
    return lines;
}

// The child: the window as the program makes it, and an operator who never stops clicking. The built-in
// event, or the one of eventFile.
int child(const QString& listFile, std::uint32_t seed, bool saveFirst, const QString& eventFile) {
    const records::JournalFolder journals(records::JournalFolder::standardPath());
    const auto lock = journals.lock();
    if (!lock) {
        say({{"error", "locked"}});
        return 1;
    }
    std::mt19937 choose(seed);
    ScriptedDialogs dialogs;
    dialogs.answers.assign(1000, platform::Answer::Yes);  // resume, clear, and void
    dialogs.files.assign(1000, listFile);
    for (int i = 0; i < 1000; ++i) dialogs.choices.push_back(int(choose() % 4));  // past the stop's: cancel
    platform::DiskFileSystem files;
    draw::Event event = draw::Event::builtIn();
    if (!eventFile.isEmpty()) event = std::get<draw::Event>(draw::loadEventFile(eventFile));
    ui::MainWindow window({&dialogs, &files, nullptr}, event);
    window.show();
    window.openJournal(journals.path());

    auto* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    auto* number = window.findChild<QLabel*>(QStringLiteral("标签1"));
    auto* prize = window.findChild<QLabel*>(QStringLiteral("奖"));
    QStringList winners;               // every number that won in the event, cleared or not
    int voids = 0, severalAtOnce = 0;  // in the record: voids, and winners of stops of several
    for (const records::Entry& entry : window.winnerList().entries()) {
        if (const auto* stop = std::get_if<draw::Stop>(&entry); stop && !stop->closing) {
            winners << stop->number;
            severalAtOnce += stop->together > 1;
        }
        voids += std::holds_alternative<draw::Voided>(entry);
    }
    say({{"ready", QJsonObject{{"list", array(window.winnerList().shownLines())},
                               {"winners", array(winners)},
                               {"voids", voids},
                               {"severalAtOnce", severalAtOnce},
                               {"pool", array(window.draw().pool())},
                               {"position", window.draw().state().drawPosition},
                               {"number", number->text()},
                               {"prize", prize->text()},
                               {"caption", drawButton->text()},
                               {"enabled", drawButton->isEnabled()},
                               {"saveFileName", window.commands().saveFileName()},
                               {"ended", window.draw().phase() == draw::Draw::Phase::Ended},
                               {"setAside", std::any_of(dialogs.boxes.cbegin(), dialogs.boxes.cend(),
                                                        [](const ScriptedDialogs::Box& box) {
                                                            return box.text.startsWith(
                                                                ui::MainWindow::kJournalsSetAside);
                                                        })}}}});

    // Told the moment the lines reach the list on the screen.
    QObject::connect(
        &window.winnerList(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) {
            say({{"shown", "stop"},
                 {"lines", array(window.winnerList().shownLines().mid(first, last - first + 1))}});
        });
    QObject::connect(&window.winnerList(), &QAbstractItemModel::rowsRemoved, [&] {
        say({{"shown", "clear"}});
    });

    const int closing = event.closingPosition();
    const QString closingLine = QStringLiteral("[%1]%2").arg(closing).arg(event.closingEntry);
    auto* redraw = window.findChild<QPushButton*>(QStringLiteral("未到场重抽"));
    QTimer operatorHand;
    operatorHand.setSingleShot(true);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        const bool rolling = drawButton->text() == ui::MainWindow::kRollingCaption;
        const unsigned what = std::exchange(saveFirst, false) ? 99 : choose() % 100;
        if ((rolling && what < 99) || (what < 70 && drawButton->isEnabled())) {
            if (rolling) say({{"stopping", true}});
            // The click that ends the event saves: the stop of the closing roll, or on a stage the click
            // after the last prize's winners, where nothing rolls.
            const bool ends =
                rolling ? window.draw().state().drawPosition == closing && !window.draw().redrawDue()
                        : window.stage() && window.draw().phase() == draw::Draw::Phase::Stopped &&
                              window.draw().closingNext();
            if (ends)
                say({{"saving",
                      digest(fileBytes(window.winnerList().savedLines() + QStringList{closingLine}))}});
            drawButton->click();
        } else if (what < 82 && redraw && redraw->isEnabled()) {
            say({{"stopping", true}});
            redraw->click();
        } else if (what < 88) {
            window.findChild<QPushButton*>(QStringLiteral("清空所有记录"))->click();
        } else {
            say({{"saving", digest(fileBytes(window.winnerList().savedLines()))}});
            window.findChild<QPushButton*>(QStringLiteral("保存所有记录"))->click();
        }
        // A roll lasts a moment, as the operator lets it.
        const bool nowRolling = drawButton->text() == ui::MainWindow::kRollingCaption;
        operatorHand.start(int(nowRolling ? 40 + choose() % 100 : 2 + choose() % 10));
    });
    operatorHand.start(0);
    return QApplication::exec();
}

}  // namespace

class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killedAtRandomThroughAWholeEvent();
    void killedAtRandomWithStopsOfSeveralAndRedraws();

private:
    void killedAtRandom(const QString& eventFile, int kills);
};

void TestCrash::killedAtRandomThroughAWholeEvent() {
    killedAtRandom({}, 60);
}

void TestCrash::killedAtRandomWithStopsOfSeveralAndRedraws() {
    QTemporaryDir dir;
    QByteArray staff = "工号,姓名\r\n";
    for (int i = 1; i <= 200; ++i)
        staff += QByteArray::number(1000 + i) + ",员工" + QByteArray::number(i) + "\r\n";
    QFile csv(dir.filePath(QStringLiteral("staff.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly) && csv.write(staff) == staff.size());
    csv.close();
    QFile toml(dir.filePath(QStringLiteral("年会.draw.toml")));
    QVERIFY(toml.open(QIODevice::WriteOnly));
    toml.write(
        "organisation = \"X\"\nparticipants = \"staff.csv\"\n"
        "[[prizes]]\nname = \"幸运奖\"\ncount = 40\nper_stop = 5\n"
        "[[prizes]]\nname = \"纪念奖\"\ncount = 20\nper_stop = 3\n"
        "[[prizes]]\nname = \"三等奖\"\ncount = 10\n[[prizes]]\nname = \"一等奖\"\ncount = 1\n");
    toml.close();
    killedAtRandom(toml.fileName(), 40);
}

void TestCrash::killedAtRandom(const QString& eventFile, int leastKills) {
    const draw::Event event =
        eventFile.isEmpty() ? draw::Event::builtIn() : std::get<draw::Event>(draw::loadEventFile(eventFile));
    int mostAtOnce = 1;
    for (const draw::Prize& prize : event.prizes) mostAtOnce = std::max(mostAtOnce, prize.perStop);
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("获奖名单.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    std::mt19937 chance(20261218);

    QStringList screen;                      // the list as the screen last showed it
    std::set<QString> contents{digest({})};  // every list that a save may have left in the file
    int kills = 0, insideStops = 0, insideSaves = 0, killsBeforeTheEnd = 0, voids = 0, severalAtOnce = 0;
    bool ended = false;
    for (int round = 0; kills < leastKills || !ended; ++round) {
        QVERIFY2(round < 400, "the event did not come to its end");
        const unsigned when = ended ? 1 + chance() % 2 : chance() % 3;  // once over, no stop comes
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), listFile, QString::number(chance()),
                       when == 1 ? QStringLiteral("save-first") : QStringLiteral("any"), eventFile});
        QVERIFY(program.waitForStarted());
        QByteArray pending;
        auto next = [&](int timeout) -> std::optional<QJsonObject> {
            while (!pending.contains('\n')) {
                if (!program.waitForReadyRead(timeout)) return std::nullopt;
                pending += program.readAllStandardOutput();
            }
            const qsizetype end = pending.indexOf('\n');
            const QJsonObject message = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            return message;
        };
        auto follow = [&](const QJsonObject& message) {
            if (message.value("shown") == QLatin1String("stop")) {
                for (const auto& line : message.value("lines").toArray()) screen << line.toString();
            } else if (message.value("shown") == QLatin1String("clear")) {
                screen.clear();
            } else if (message.contains("saving")) {
                contents.insert(message.value("saving").toString());
            }
        };

        // What came back: the screen as it was, give or take the one stop (or void) that reached the journal
        // and not the screen before the kill; never a journal set aside.
        const auto ready = next(30000);
        QVERIFY2(ready && ready->contains("ready"), "the program did not come up");
        const QJsonObject state = ready->value("ready").toObject();
        QVERIFY2(!state.value("setAside").toBool(), qPrintable(QStringLiteral("round %1").arg(round)));
        // What the record came back with: it only grows.
        QVERIFY(state.value("voids").toInt() >= voids &&
                state.value("severalAtOnce").toInt() >= severalAtOnce);
        voids = state.value("voids").toInt();
        severalAtOnce = state.value("severalAtOnce").toInt();
        QStringList list;
        for (const auto& line : state.value("list").toArray()) list << line.toString();
        QVERIFY2(
            unmarked(list.mid(0, screen.size())) == unmarked(screen) &&
                list.size() - screen.size() <= 2 * mostAtOnce,
            qPrintable(QStringLiteral("round %1: the screen showed %2 lines, the program came back with %3")
                           .arg(round)
                           .arg(screen.size())
                           .arg(list.size())));
        if (list.size() - screen.size() == 1)
            QVERIFY(list.last().startsWith(QStringLiteral("[%1]").arg(event.closingPosition())));
        screen = list;
        QStringList winners, pool;
        for (const auto& n : state.value("winners").toArray()) winners << n.toString();
        for (const auto& n : state.value("pool").toArray()) pool << n.toString();
        const std::set<QString> distinct(winners.begin(), winners.end());
        QCOMPARE(distinct.size(), size_t(winners.size()));  // nobody won twice
        for (const QString& winner : winners) QVERIFY2(!pool.contains(winner), qPrintable(winner));
        ended = state.value("ended").toBool();
        // Every number drawn left the pool, the closing roll's too.
        QCOMPARE(int(pool.size()) + int(winners.size()) + int(ended), int(event.participants.size()));
        const int position = state.value("position").toInt();
        const int stops = position - 1;
        if (!eventFile.isEmpty()) {
            if (!ended) killsBeforeTheEnd = kills;
        } else if (stops > 0) {
            QCOMPARE(int(winners.size()), std::min(stops, 59));
            QCOMPARE(state.value("caption").toString(), QStringLiteral("再次滚动"));
            QCOMPARE(state.value("prize").toString(), draw::Event::builtIn().scheduleEntry(stops));
            QCOMPARE(state.value("number").toString(), stops == 60 ? QStringLiteral("0000") : winners.last());
        }
        if (eventFile.isEmpty()) {
            QCOMPARE(state.value("enabled").toBool(), stops < 60);
            QCOMPARE(ended, stops == 60);
            if (!ended) killsBeforeTheEnd = kills;
        }
        // The saved list is remembered, unless the kill came between the file's rename and the journal's
        // record of it: then the next save asks for the file again, and nothing is lost.
        const QString remembered = state.value("saveFileName").toString();
        QVERIFY(remembered.isEmpty() || remembered == listFile);

        // Killed at a moment of chance: just as a stop or a save begins, or anywhere.
        // 0: as a stop begins, 1: as the save the child makes first begins, 2: anywhere.

        const QString trigger = when == 0 ? QStringLiteral("stopping") : QStringLiteral("saving");
        QElapsedTimer clock;
        clock.start();
        const int life = int(5 + chance() % 100);
        const int deadline = when < 2 ? 5000 : life;  // no stop or save may come: the event is over
        while (clock.elapsed() < deadline) {
            const auto message = next(std::max(1, deadline - int(clock.elapsed())));
            if (!message) break;
            follow(*message);
            if (when < 2 && message->contains(trigger)) {
                QThread::usleep(chance() % 3000);
                (when == 0 ? insideStops : insideSaves) += 1;
                break;
            }
        }
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(10000));
        ++kills;
        pending += program.readAllStandardOutput();
        while (pending.contains('\n')) follow(*next(0));
        // With the child gone nobody writes the list: it is one that a save set out to write, whole.
        QFile saved(listFile);
        if (saved.open(QIODevice::ReadOnly))
            QVERIFY2(contents.count(digest(saved.readAll())), "the saved list is not one that was saved");
    }
    qInfo(
        "%d kills, %d before the end of the event, %d as a stop or void began, %d as a save began; %d voids, "
        "%d winners of stops of several in the record",
        kills, killsBeforeTheEnd, insideStops, insideSaves, voids, severalAtOnce);
    QVERIFY(killsBeforeTheEnd >= leastKills * 5 / 6 - 1 && insideStops >= 10 && insideSaves >= 10);
    if (!eventFile.isEmpty()) QVERIFY(voids >= 3 && severalAtOnce >= 3);
}

int main(int argc, char** argv) {
    if (argc == 6 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), std::uint32_t(std::stoul(argv[3])),
                     QByteArray(argv[4]) == "save-first", QString::fromLocal8Bit(argv[5]));
    }
    QApplication app(argc, argv);
    TestCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash.moc"
