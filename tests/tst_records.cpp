// Saving, clearing and leaving, driven through the window's buttons with scripted dialogs.

#include "faultyfilesystem.h"
#include "modal.h"
#include "platform/ziparchive.h"
#include "rigs.h"
#include "scripteddialogs.h"
#include "session/winnerlistcommands.h"
#include "stafflist/spreadsheet.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using platform::Answer;
using platform::MessageCode;

namespace {

// The full window over a file system that can be told to fail. Button clicks reach the session
// through the real widgets, while its dialogs are answered from the script in rig.dialogs.
struct Rig : WindowRig<FaultyFileSystem> {
    Rig() : WindowRig(7) {}

    // The lines as the window shows them. A winner takes two, a heading such as "[4]纪念奖" and then
    // the number, so the last heading is at size() - 2.
    QStringList list() { return window.winnerList().shownLines(); }
};

// Saving and clearing without a window: the session's.
struct SaveRig : SessionRig<FaultyFileSystem> {
    SaveRig() : SessionRig(7) {}

    // A stop at the next position, as the draw would record it.
    void stop(const QString& number) {
        // Positions count from 1: on an empty list the first stop becomes position 1 and is saved
        // under the heading "[1]纪念奖".
        const int position = int(session.winnerList().entries().size()) + 1;
        session.winnerList().append({position, QStringLiteral("纪念奖"), number});
    }
};

// The bytes a saved text file should hold: each line in GBK and ended by CRLF, the last one too.
// No lines give no bytes, which is how the row that saves a cleared list expects a 0-byte file.
QByteArray gbk(const QStringList& lines) {
    QStringEncoder encoder("GBK");
    QByteArray bytes;
    for (const QString& line : lines) bytes += encoder.encode(line) + "\r\n";
    return bytes;
}

// The whole file, or the marker "<absent>" when it can't be opened. The marker keeps a missing
// file apart from an empty one, which gives an empty array.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// Flattens a box into one string so that a data row can list its boxes as text. An untitled box
// leaves nothing between the bars, as in "64||没有一个号码，何必保存呢？".
QString describe(const ScriptedDialogs::Box& box) {
    return QString::number(int(box.code)) + QLatin1Char('|') + box.title + QLatin1Char('|') + box.text;
}

// What existing.txt holds before the steps run. The row that saves over that file expects only the
// new winner's lines, so a save that appended would fail there.
const QString kOld = QStringLiteral("[1]旧名单");

}  // namespace

// QTest runs the private slots as tests, and a slot ending in _data supplies the rows for the test
// of the same name. A new test must be declared here as a slot, or it will not run.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void saveScenarios_data();
    void saveScenarios();
    void saveDialogSettings();
    void resultsTables();
    void oneRunSavesEveryFormat();
    void deeplyNestedCellsAreRead();
    void sheetXmlAsWritersWriteIt();
    void sharedStringsBeyondAnyList();
    void clearing_data();
    void clearing();
    void leaving_data();
    void leaving();
    void realDialogsSaveChineseName();
    void realDialogsSaveANameWithQuotes();
    void realDialogsSaveATable();
};

// Each row is a small script that saveScenarios interprets: "stop N" adds a winner, "dialog X"
// queues the answer of a coming file dialog, "clear yes" answers the question and clears, and
// "break", "mend" and "fail line N" steer the file system. Queue an answer before the step that
// opens its dialog.
void TestRecords::saveScenarios_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes");  // code|title|text, {dir} for the folder of the files
    // How many file dialogs were shown in all, counting those offered again after a failure. An
    // answer that was queued but not asked for does not count.
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");  // the file's expected lines; ["<absent>"] for no file
    QTest::addColumn<QString>("known");      // saveFileName afterwards, relative to {dir}

    const QString saved = QStringLiteral("64||{dir}/out.txt\r\n保存成功！");
    // Why, and the dialog offered at once for another place (cancelled here: one more dialog each).
    const QString failed = QStringLiteral(
        "48|失败|文件另存为失败！\r\n写入文件时出了错。\r\n请另选一个位置保存（例如桌面或 U 盘）。");
    // The same question is checked in clearing() against MessageCode::YesNoQuestionNoDefault, so
    // 292 is that code's integer value.
    const QString clearQuestion = QStringLiteral("292||清空后数据将无法恢复！\r\n真的清除所有的号码列表？");
    // A one-element list used as a marker. An empty list means something else: the file exists and
    // has 0 bytes.
    const QStringList absent{QStringLiteral("<absent>")};

    // With nothing to save and no file known yet, the message comes instead of the dialog, hence 0
    // dialogs.
    QTest::newRow("empty list, no file yet")
        << QStringList{"save"} << QStringList{QStringLiteral("64||没有一个号码，何必保存呢？")} << 0
        << "out.txt" << absent << "";
    // A cancelled dialog shows no box and remembers no name, so the second save has to ask again:
    // 2 dialogs, no file.
    QTest::newRow("dialog cancelled twice")
        << QStringList{"stop 6481", "dialog cancel", "save", "dialog cancel", "save"} << QStringList{} << 2
        << "out.txt" << absent << "";
    QTest::newRow("new file") << QStringList{"stop 6481", "dialog out.txt", "save"} << QStringList{saved} << 1
                              << "out.txt" << QStringList{"[1]纪念奖", "6481"} << "out.txt";
    QTest::newRow("existing file replaced")
        << QStringList{"stop 6481", "dialog existing.txt", "save"}
        << QStringList{QStringLiteral("64||{dir}/existing.txt\r\n保存成功！")} << 1 << "existing.txt"
        << QStringList{"[1]纪念奖", "6481"} << "existing.txt";
    // The answer elsewhere.txt is queued but must stay unused, because the second save goes
    // straight to out.txt. If it asked, the count would be 2 and elsewhere.txt would turn up among
    // the leftover files.
    QTest::newRow("remembered file rewritten whole")
        << QStringList{"stop 6481", "dialog out.txt", "save", "stop 8999", "dialog elsewhere.txt", "save"}
        << QStringList{saved, saved} << 1 << "out.txt"
        << QStringList{"[1]纪念奖", "6481", "[2]纪念奖", "8999"} << "out.txt";
    // An empty list is written once a file is known, unlike in the first row. Otherwise the
    // cleared numbers would stay on disk.
    QTest::newRow("clear then save leaves 0 bytes")
        << QStringList{"stop 6481", "dialog out.txt", "save", "clear yes", "save"}
        << QStringList{saved, clearQuestion, saved} << 1 << "out.txt" << QStringList{} << "out.txt";
    // Three dialogs: the first save's, the one offered again after the failure, which finds no
    // answer queued and counts as cancelled, and the second save's. The failed attempt must not
    // make out.txt the known file.
    QTest::newRow("failure through the dialog, then the dialog again")
        << QStringList{"stop 6481", "break", "dialog out.txt", "save", "mend", "dialog out.txt", "save"}
        << QStringList{failed, saved} << 3 << "out.txt" << QStringList{"[1]纪念奖", "6481"} << "out.txt";
    // Two dialogs: the first save's and the one offered after the failure. Cancelling the latter
    // keeps out.txt as the known file, so the last save writes all four lines there without
    // asking.
    QTest::newRow("failure on the known file, then that file again")
        << QStringList{"stop 6481", "dialog out.txt", "save", "stop 8999", "break", "save", "mend", "save"}
        << QStringList{saved, failed, saved} << 2 << "out.txt"
        << QStringList{"[1]纪念奖", "6481", "[2]纪念奖", "8999"} << "out.txt";
    QTest::newRow("a write failing half way keeps the earlier save")
        << QStringList{"stop 6481", "dialog out.txt", "save", "stop 8999", "fail line 3", "save"}
        << QStringList{saved, failed} << 2 << "out.txt" << QStringList{"[1]纪念奖", "6481"} << "out.txt";
}

// Plays a row's steps against a session without a window, then checks the boxes in order, the
// number of file dialogs, the file's bytes, the remembered name and what else lies in the folder.
void TestRecords::saveScenarios() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);
    QFETCH(int, dialogs);
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QString, known);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Paths are the native folder, then '/', then the name, in the queued answers as well as in
    // the expected texts. Both sides must be joined the same way, since they are compared as
    // strings.
    const QString folder = QDir::toNativeSeparators(dir.path());
    {
        // The inner scope closes the file, so its bytes are on disk and no handle is open when the
        // steps begin.
        QFile existing(dir.filePath(QStringLiteral("existing.txt")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(gbk({kOld}));
    }

    SaveRig rig;
    for (const QString& step : steps) {
        // Everything after the first space: "stop 6481" gives "6481", and "save" gives an empty
        // string.
        const QString argument = step.section(QLatin1Char(' '), 1);
        // The order of the branches matters: "dialog cancel" also starts with "dialog ", so it is
        // tested first. After the prefix test it would name a file called cancel. An empty string
        // in the queue stands for a cancelled dialog.
        if (step.startsWith(QLatin1String("stop ")))
            rig.stop(argument);
        else if (step == QLatin1String("dialog cancel"))
            rig.dialogs.files.push_back(QString());
        else if (step.startsWith(QLatin1String("dialog ")))
            rig.dialogs.files.push_back(folder + QLatin1Char('/') + argument);
        else if (step == QLatin1String("save"))
            rig.session.save();
        else if (step.startsWith(QLatin1String("clear "))) {
            // The answer goes in first because clear() asks its question before it returns.
            rig.dialogs.answers.push_back(argument == QLatin1String("yes") ? Answer::Yes : Answer::No);
            rig.session.clear();
        } else if (step == QLatin1String("break"))
            rig.files.failOpen = true;
        else if (step.startsWith(QLatin1String("fail line ")))
            rig.files.failAtLine = step.section(QLatin1Char(' '), 2).toInt();
        else if (step == QLatin1String("mend"))
            rig.files.failOpen = false;
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

    QStringList shown;
    for (const auto& box : rig.dialogs.boxes) shown << describe(box);
    // The folder is new on each run, so the data rows carry {dir} and the real path is put in
    // here.
    boxes.replaceInStrings(QStringLiteral("{dir}"), folder);
    QCOMPARE(shown, boxes);
    QCOMPARE(int(rig.dialogs.fileDialogs.size()), dialogs);
    const QByteArray expected =
        lines == QStringList{QStringLiteral("<absent>")} ? QByteArray("<absent>") : gbk(lines);
    QCOMPARE(readAll(dir.filePath(file)), expected);
    QCOMPARE(rig.session.commands().saveFileName(),
             known.isEmpty() ? QString() : folder + QLatin1Char('/') + known);
    // No save leaves a temporary file behind.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // existing.txt was made by the test and the row's own file is checked above. Anything else
    // left, hidden files included, is a stray from a save.
    left.removeAll(QStringLiteral("existing.txt"));
    left.removeAll(file);
    QCOMPARE(left, QStringList{});
}

// Queues no answer, so the dialog counts as cancelled. What is checked is the set of settings the
// session asked for.
void TestRecords::saveDialogSettings() {
    SaveRig rig;
    rig.stop(QStringLiteral("6481"));
    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    // The current directory belongs to the whole process. It is put back right after the save and
    // before the comparisons, since a failing QCOMPARE returns at once and would leave later tests
    // in a folder that is being deleted.
    QVERIFY(QDir::setCurrent(dir.path()));
    rig.session.save();
    QDir::setCurrent(before);

    QCOMPARE(int(rig.dialogs.fileDialogs.size()), 1);
    const auto& shown = rig.dialogs.fileDialogs.front();
    QCOMPARE(shown.type, platform::FileDialogType::Save);
    // The temporary path may run through a symbolic link, while the current directory is reported
    // resolved, so the expected path is made canonical too.
    QCOMPARE(shown.initialDirectory, QDir::toNativeSeparators(QDir(dir.path()).canonicalPath()));
    QCOMPARE(shown.title, QStringLiteral("保存号码"));
    QCOMPARE(shown.initialFilter, 0);
    QCOMPARE(shown.fileName, QStringLiteral("抽奖名单"));
    QCOMPARE(shown.filter, QStringLiteral("*.txt"));
    QCOMPARE(shown.defaultExtension, QString());
    QCOMPARE(shown.otherFilters, QStringList());  // the built-in event saves its text file only
    QVERIFY(!shown.extensionFromFilter);
    QVERIFY(rig.dialogs.boxes.empty());  // a cancelled dialog shows nothing
}

// Saves one evening as CSV and as a workbook and compares both in full. The participants are
// chosen for their awkward cells: leading zeros, a comma with quotes, texts that look like
// formulas, and one with neither name nor department.
void TestRecords::resultsTables() {
    draw::Event event = draw::Event::builtIn();
    // An event with a source name is offered the table formats. The built-in one, as
    // saveDialogSettings shows, has no other filters.
    event.sourceName = QStringLiteral("party.draw.toml");
    // One extra cell per participant, to go with the single name in otherColumns below.
    event.participants = draw::Participants::withOtherCells(1);
    event.participants.append(u"0012", u"叶英", {u"财务部"});
    event.participants.append(u"0345", u"Li, \"Qiang\"", {u"研发部"});
    event.participants.append(u"A017", u"=1+1", {u"@SUM(A1)"});
    event.participants.append(u"0999");
    event.otherColumns = QStringList{"部门"};
    SessionRig<platform::DiskFileSystem> rig(1, event);
    const QDateTime evening(QDate(2026, 12, 18), QTime(19, 30, 5));
    auto& list = rig.session.winnerList();
    list.append({1, QStringLiteral("纪念奖"), QStringLiteral("0012"), false, evening});
    list.append({2, QStringLiteral("纪念奖"), QStringLiteral("0345"), false, evening.addSecs(61)});
    // Winner 2 was drawn 61 seconds after 19:30:05, at 19:31:06, and marked absent at 90 seconds,
    // at 19:31:35. Both times appear in the expected row, the second inside the remark.
    list.markAbsent({2, QStringLiteral("0345"), evening.addSecs(90)});
    // Clearing between winners 2 and 3 must not drop the first two from the tables. They stay,
    // with the remark 已从屏幕上清空, while winner 3 has an empty remark.
    list.clear();
    list.append({3, QStringLiteral("一等奖"), QStringLiteral("A017"), false, evening.addSecs(3600)});
    // This entry, the only one with true as its fourth value, is expected in neither table: both
    // end with winner 3.
    list.append({4, QStringLiteral("完"), QStringLiteral("0999"), true, evening.addSecs(3700)});

    QTemporaryDir dir;
    // Two answers, used in order: save() below takes the CSV, and the later saveAs() takes the
    // workbook.
    rig.dialogs.files = {dir.filePath(QStringLiteral("结果.csv")), dir.filePath(QStringLiteral("结果.xlsx"))};
    QVERIFY(rig.session.save());
    const auto& shown = rig.dialogs.fileDialogs.front();
    QCOMPARE(shown.otherFilters, (QStringList{QStringLiteral("CSV UTF-8 表格 (*.csv)"),
                                              QStringLiteral("Excel 工作簿 (*.xlsx)")}));
    QVERIFY(shown.extensionFromFilter);
    // Every winner of the evening, the cleared ones marked; quoted where a field needs it, and a name that a
    // spreadsheet would run as a formula kept as text.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("结果.csv"))),
             QStringLiteral("\uFEFF序号,奖项,工号,姓名,部门,抽出时间,备注\r\n"
                            "1,纪念奖,0012,叶英,财务部,2026-12-18 19:30:05,已从屏幕上清空\r\n"
                            "2,纪念奖,0345,\"Li, \"\"Qiang\"\"\",研发部,2026-12-18 "
                            "19:31:06,未到场（19:31:35）；已从屏幕上清空\r\n"
                            "3,一等奖,A017,'=1+1,'@SUM(A1),2026-12-18 20:30:05,\r\n")
                 .toUtf8());

    // The workbook, read back as a spreadsheet reads it (LibreOffice reads the same cells).
    QVERIFY(rig.session.saveAs());
    const auto sheet =
        stafflist::readSpreadsheet(readAll(dir.filePath(QStringLiteral("结果.xlsx"))), {}, 100);
    QVERIFY(std::holds_alternative<stafflist::Sheet>(sheet));
    QCOMPARE(std::get<stafflist::Sheet>(sheet).name, QStringLiteral("获奖名单"));
    // The formula-like texts come back exactly as entered here, without the leading apostrophe
    // that the CSV gives them. Numbers such as 0012 keep their zeros because they are read back as
    // text.
    QCOMPARE(std::get<stafflist::Sheet>(sheet).rows,
             (QList<stafflist::SheetRow>{
                 {1, {"序号", "奖项", "工号", "姓名", "部门", "抽出时间", "备注"}, false, {}},
                 {2,
                  {"1", "纪念奖", "0012", "叶英", "财务部", "2026-12-18 19:30:05", "已从屏幕上清空"},
                  false,
                  {}},
                 {3,
                  {"2", "纪念奖", "0345", "Li, \"Qiang\"", "研发部", "2026-12-18 19:31:06",
                   "未到场（19:31:35）；已从屏幕上清空"},
                  false,
                  {}},
                 {4, {"3", "一等奖", "A017", "=1+1", "@SUM(A1)", "2026-12-18 20:30:05", ""}, false, {}}}));

    // A staff list with a 序号 of its own: kept, under a name that does not clash with the table's.
    event.otherColumns = QStringList{"序号", "部门"};
    // Only the header matters, so no winners are passed. The list's own 序号 becomes 名单序号, and 部门
    // keeps its name.
    QCOMPARE(records::resultsTable({}, event).header,
             (QStringList{"序号", "奖项", "工号", "姓名", "名单序号", "部门", "抽出时间", "备注"}));
}

void TestRecords::clearing_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("rolling");
    QTest::newRow("yes, stopped") << true << false;
    QTest::newRow("no, stopped") << false << false;
    QTest::newRow("yes, while rolling") << true << true;
    QTest::newRow("no, while rolling") << false << true;
}

// Clearing empties the list on yes and leaves everything else as it was: the draw's position and
// pool, the known file, the button's caption and the timer. On no, the list stays too.
void TestRecords::clearing() {
    QFETCH(bool, yes);
    QFETCH(bool, rolling);

    Rig rig;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    auto* drawButton = rig.button(u"按钮1");
    // Each round starts rolling, moves on by one tick and stops, so there are three winners and
    // the next position is 4.
    for (int i = 0; i < 3; ++i) {
        drawButton->click();
        rig.window.tick();
        drawButton->click();
    }
    rig.dialogs.files.push_back(QDir::toNativeSeparators(out));  // as the file dialog gives it
    rig.click(u"保存所有记录");
    if (rolling) drawButton->click();
    const QStringList listBefore = rig.list();
    const draw::DrawState stateBefore = rig.window.draw().state();
    const QString captionBefore = drawButton->text();
    auto* timer = rig.window.findChild<QTimer*>(QStringLiteral("时钟1"));
    QCOMPARE(timer->isActive(), rolling);
    // The save above reported its success in a box. Dropping it leaves only the clear question to
    // be counted below.
    rig.dialogs.boxes.clear();

    rig.dialogs.answers.push_back(yes ? Answer::Yes : Answer::No);
    rig.click(u"清空所有记录");

    QCOMPARE(int(rig.dialogs.boxes.size()), 1);
    QCOMPARE(rig.dialogs.boxes.front(),
             (ScriptedDialogs::Box{QStringLiteral("清空后数据将无法恢复！\r\n真的清除所有的号码列表？"),
                                   MessageCode::YesNoQuestionNoDefault, QString()}));
    QCOMPARE(rig.list(), yes ? QStringList{} : listBefore);
    // The draw does not go back with the list: cleared winners are not returned to the pool, and
    // their positions are not used again.
    QCOMPARE(rig.window.draw().state().drawPosition, stateBefore.drawPosition);
    QCOMPARE(rig.window.draw().state().pool, stateBefore.pool);
    QCOMPARE(rig.window.commands().saveFileName(), QDir::toNativeSeparators(out));
    QCOMPARE(drawButton->text(), captionBefore);
    QCOMPARE(timer->isActive(), rolling);

    // The numbering goes on where it was.
    if (!rolling) drawButton->click();
    rig.window.tick();
    drawButton->click();
    // Holds in all four rows. After yes the list has only the new winner's two lines, so this is
    // index 0. After no there are 6 + 2 = 8 lines, and it is index 6.
    QCOMPARE(rig.list().at(rig.list().size() - 2), QStringLiteral("[4]纪念奖"));
}

void TestRecords::leaving_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("byClose");
    QTest::newRow("exit button, yes") << true << false;
    QTest::newRow("exit button, no") << false << false;
    QTest::newRow("window closed, yes") << true << true;
    QTest::newRow("window closed, no") << false << true;
}

// The exit button and closing the window must ask the same question and, on yes, emit
// exitRequested once. The draw is left rolling to show that neither answer stops it.
void TestRecords::leaving() {
    QFETCH(bool, yes);
    QFETCH(bool, byClose);

    Rig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    auto* drawButton = rig.button(u"按钮1");
    drawButton->click();
    rig.window.tick();
    drawButton->click();
    drawButton->click();  // rolling again
    const QStringList listBefore = rig.list();
    QSignalSpy exits(&rig.window, &ui::MainWindow::exitRequested);

    rig.dialogs.answers.push_back(yes ? Answer::Yes : Answer::No);
    if (byClose)
        rig.window.close();
    else
        rig.click(u"退出");

    QCOMPARE(int(rig.dialogs.boxes.size()), 1);
    QCOMPARE(rig.dialogs.boxes.front(),
             (ScriptedDialogs::Box{QStringLiteral("你的数据已经保存了吗？"),
                                   MessageCode::YesNoQuestionNoDefault, QString()}));
    QCOMPARE(exits.count(), yes ? 1 : 0);
    // Only a confirmed close hides the window. The exit button just emits the signal, and nothing
    // in this test is connected to act on it.
    QCOMPARE(rig.window.isVisible(), !(yes && byClose));
    QCOMPARE(rig.list(), listBefore);
    QCOMPARE(rig.files.opened, 0);  // leaving saves nothing
    QCOMPARE(drawButton->text(), QStringLiteral("正在滚动"));
    QVERIFY(rig.window.findChild<QTimer*>(QStringLiteral("时钟1"))->isActive());
}

// Goes through Qt's own dialogs from the click to the file on disk, with a Chinese file name, to
// check the parts that the scripted dialogs stand in for elsewhere.
void TestRecords::realDialogsSaveChineseName() {
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("获奖名单一.txt")));
    ui::MainWindow window;  // Qt's own message boxes and file dialog, the real disk
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.winnerList().append({1, QStringLiteral("纪念奖"), QStringLiteral("6481")});

    QString dialogTitle, message, messageTitle;
    // Has to be set up before the click further down, which does not return until the dialogs are
    // closed. The handler runs while the file dialog is open.
    modal::onNext([&](QWidget* dialog) {
        dialogTitle = dialog->windowTitle();
        auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget());
        QVERIFY(name);
        // The field already holds the suggested name, and the typed path must replace it, not join
        // it.
        name->clear();
        modal::type(dialog, path);
        // Registered before Return is pressed, because that key accepts the file dialog and brings
        // up the message box this handler closes.
        modal::onNext([&](QWidget* box) {
            message = static_cast<QMessageBox*>(box)->text();
            messageTitle = box->windowTitle();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    window.findChild<QPushButton*>(QStringLiteral("保存所有记录"))->click();

    QVERIFY(!modal::timedOut());
    QCOMPARE(dialogTitle, QStringLiteral("保存号码"));
    // The line break is a bare \n here, while the scripted dialogs receive the same message with
    // \r\n: it is converted on the way to Qt's message box.
    QCOMPARE(message, path + QStringLiteral("\n保存成功！"));
    QCOMPARE(messageTitle, ui::MainWindow::kTitle);
    QCOMPARE(readAll(path), gbk({QStringLiteral("[1]纪念奖"), QStringLiteral("6481")}));
    QCOMPARE(window.commands().saveFileName(), path);
}

void TestRecords::oneRunSavesEveryFormat() {
    // An event from a file: a workbook first (the dialog's type the first time), then CSV, then the text
    // file, each through 另存为, the dialog offering the type last chosen; then S rewrites the last.
    draw::Event event = draw::Event::builtIn();
    event.sourceName = QStringLiteral("party.draw.toml");
    SessionRig<platform::DiskFileSystem> rig(1, event);
    rig.drawOnce();
    QTemporaryDir dir;
    const QStringList files{dir.filePath("名单.xlsx"), dir.filePath("名单.csv"), dir.filePath("名单.txt")};
    for (const QString& file : files) {
        // Replaces the queue, so each saveAs() finds exactly one answer.
        rig.dialogs.files = {file};
        QVERIFY(rig.session.saveAs());
    }
    QList<int> offered;
    for (const platform::FileDialogSettings& dialog : rig.dialogs.fileDialogs)
        offered << dialog.initialFilter;
    // Each dialog opens on the type of the save before it: Excel at first, Excel again after the
    // workbook, then CSV after the CSV file. The choice of text comes last, so no later dialog
    // shows it.
    QCOMPARE(offered, (QList<int>{2, 2, 1}));  // *.txt, CSV, Excel
    // A workbook is a ZIP package, and these four bytes begin a ZIP file's first entry.
    QVERIFY(readAll(files.at(0)).startsWith("PK\x03\x04"));
    QVERIFY(readAll(files.at(1)).startsWith(QStringLiteral("\uFEFF序号,奖项").toUtf8()));
    const QByteArray text = readAll(files.at(2));
    QCOMPARE(text, gbk(rig.session.winnerList().savedLines()));
    rig.drawOnce();
    QVERIFY(rig.session.save());
    // Still three: save() wrote to the known text file without asking. The next check shows that
    // the file did change, as a second winner was added.
    QCOMPARE(rig.dialogs.fileDialogs.size(), size_t(3));
    QVERIFY(readAll(files.at(2)) != text);
}

// A workbook of one sheet, 名单, of these rows (its sheetData's XML), with these shared strings.
QByteArray workbookOf(const QByteArray& rows, const QByteArray& sharedStrings = {}) {
    // The rows go into the sheet unchecked, so a caller can pass XML that is broken on purpose.
    // The closing tags of sheetData and worksheet always follow them.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"),
         "<workbook " + main +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet " + main +
             "><sheetData>" + rows + "</sheetData></worksheet>"}};
    // The shared strings part is left out when there are none, so such a workbook can only use
    // inline texts or plain values.
    if (!sharedStrings.isEmpty())
        parts << std::pair(QStringLiteral("xl/sharedStrings.xml"),
                           "<sst " + main + ">" + sharedStrings + "</sst>");
    return platform::ZipArchive::write(parts);
}

// The cells of each row that was read. A refused workbook gives an empty list, and so does a sheet
// without rows, so a test that must tell them apart checks the variant itself.
QList<QStringList> cellsOf(const std::variant<stafflist::Sheet, QString>& read) {
    QList<QStringList> cells;
    if (const auto* sheet = std::get_if<stafflist::Sheet>(&read))
        for (const stafflist::SheetRow& row : sheet->rows) cells << row.cells;
    return cells;
}

void TestRecords::deeplyNestedCellsAreRead() {
    // A cell of 60,000 rich-text runs one inside the other (a workbook of a few kilobytes): read as its
    // text, without recursion, where recursing overflowed the stack.
    const QByteArray runs =
        QByteArray("<r>").repeated(60000) + "<t>0012</t>" + QByteArray("</r>").repeated(60000);
    const auto read = stafflist::readSpreadsheet(
        workbookOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + runs + "</is></c></row>"), {}, 10);
    QVERIFY(std::holds_alternative<stafflist::Sheet>(read));
    QCOMPARE(std::get<stafflist::Sheet>(read).rows, (QList<stafflist::SheetRow>{{1, {"0012"}, false, {}}}));
}

// One sheet mixes many legal ways of writing XML. The row inside the DOCTYPE's entity must not
// turn up as data, and the 30,000 plain rows that follow make the sheet long.
void TestRecords::sheetXmlAsWritersWriteIt() {
    // What the XML of a sheet may hold, as Excel, WPS, LibreOffice and the libraries write it (and a DOCTYPE,
    // which none writes, its entities not expanded): prefixes,
    // entities and character references, CDATA, comments, quotes of either kind and '>' inside them, phonetic
    // guides that are not the text; and a sheet long enough that its tags fall across the pieces it is
    // unpacked in.
    const QByteArray rows =
        "<!DOCTYPE x [<!ENTITY e \"><row r='99'><c r='A99' t='inlineStr'><is><t>99</t></is></c></row>\">]>"
        "<!-- written by hand --><x:row r=\"1\" "
        "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
        "main\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>0012</x:t></x:is></x:c>"
        "<x:c r='B1' note='a > b' t='s'><x:v>0</x:v></x:c></x:row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t><![CDATA[0345]]></t></is></c>"
        "<c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><r><t>李</t></r><r><t>&#24378;</t>"
        "</r><rPh><t>リ</t></rPh></is></c></row><row r=\"3\"/><row r=\"4\"><c r=\"A4\"><v>7</v></c></row>";
    // Two strings, addressed from zero: cell B1 holds index 0 and B2 index 1. The spaces around 研发
    // belong to the text and must survive.
    const QByteArray strings =
        "<si><t>王&amp;芳 &lt;&quot;&apos;&gt; &#x1F600;</t></si><si><t xml:space=\"preserve\"> 研发 "
        "</t></si>";
    QByteArray many;
    for (int i = 5; i < 30005; ++i)
        many += "<row r=\"" + QByteArray::number(i) + "\" spans=\"1:2\"><c r=\"A" + QByteArray::number(i) +
                "\" t=\"inlineStr\"><is><t>" + QByteArray::number(i) + "</t></is></c></row>";
    const auto read = stafflist::readSpreadsheet(workbookOf(rows + many, strings), {}, 40000);
    QVERIFY(std::holds_alternative<stafflist::Sheet>(read));
    const QList<QStringList> cells = cellsOf(read);
    // Rows 1, 2 and 4 give the 3. Row 3 has no cells and is left out, and the generated rows run
    // from 5 to 30004.
    QCOMPARE(cells.size(), 3 + 30000);
    QCOMPARE(cells.at(0), (QStringList{"0012", "王&芳 <\"'> 😀"}));
    // C2 is built from two runs, 李 and &#24378;, which is 强. The phonetic リ beside them is not
    // part of the text.
    QCOMPARE(cells.at(1), (QStringList{"0345", " 研发 ", "李强"}));
    QCOMPARE(cells.at(2), QStringList{"7"});
    for (int i = 0; i < 30000; ++i)
        if (cells.at(3 + i) != QStringList{QString::number(i + 5)})
            QFAIL(qPrintable(cells.at(3 + i).join(u',')));
    // Cut short inside a tag, a text or a comment: damaged, not read as far as it goes.
    for (const QByteArray& cut :
         {QByteArray("<row r=\"1\"><c r=\"A1"), QByteArray("<row><c><v>12"), QByteArray("<!-- and then")}) {
        // The closing tags added by workbookOf do not repair the cut. In the first sample they
        // fall inside the open attribute value, in the second they don't match the open elements,
        // and in the third they are swallowed by the comment.
        const auto damaged = stafflist::readSpreadsheet(workbookOf(cut), {}, 10);
        QVERIFY2(cellsOf(damaged).isEmpty(), qPrintable(cut));
    }
}

void TestRecords::sharedStringsBeyondAnyList() {
    // Nine million empty shared strings pack into a few hundred kilobytes: refused once past what any staff
    // list needs, not kept.
    const auto read =
        stafflist::readSpreadsheet(workbookOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                                              QByteArray("<si/>").repeated(9000000)),
                                   {}, 10);
    // The variant holds either a sheet or a message for the user. Here it must be the message,
    // although the only cell points at a string that does exist.
    QVERIFY(std::holds_alternative<QString>(read));
    QCOMPARE(std::get<QString>(read),
             QStringLiteral("表格里的文字条目太多，读不了：请在电子表格里把它另存为“CSV UTF-8”再试"));
}

void TestRecords::realDialogsSaveANameWithQuotes() {
    // The name field of Qt's dialog reads quotes as a list of names; a save takes the one name as typed.
    QTemporaryDir dir;
    ui::MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.winnerList().append({1, QStringLiteral("纪念奖"), QStringLiteral("6481")});
    const QString typed = QStringLiteral("say \"hi\".txt");
    QString message;
    modal::onNext([&](QWidget* dialog) {
        // Only a bare name is typed in this test, so the dialog must be in the temporary folder
        // for the file to land there.
        static_cast<QFileDialog*>(dialog)->setDirectory(dir.path());
        auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget());
        QVERIFY(name);
        name->clear();
        modal::type(dialog, typed);
        modal::onNext([&](QWidget* box) {
            message = static_cast<QMessageBox*>(box)->text();
            // A failure offers the dialog again, for another place: declined here.
            if (message.startsWith(session::WinnerListCommands::kFailedMessage))
                modal::onNext([](QWidget* again) { QTest::keyClick(again, Qt::Key_Escape); });
            // Return closes the message box, and after a failure the file dialog follows at once.
            // The handler that sends Escape is therefore registered before this key press.
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    window.findChild<QPushButton*>(QStringLiteral("保存所有记录"))->click();

    QVERIFY(!modal::timedOut());
    const QString path = QDir::toNativeSeparators(dir.filePath(typed));
#ifdef Q_OS_WIN
    // Windows allows no quotes in a file's name: the save fails, says so, and leaves nothing behind.
    QVERIFY2(message.startsWith(QStringLiteral("文件另存为失败！\n")), qPrintable(message));
    // A name that could not be written is not remembered, so the next save would ask again.
    QCOMPARE(window.commands().saveFileName(), QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
#else
    QCOMPARE(message, path + QStringLiteral("\n保存成功！"));
    QCOMPARE(readAll(path), gbk({QStringLiteral("[1]纪念奖"), QStringLiteral("6481")}));
    QCOMPARE(window.commands().saveFileName(), path);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{typed});
#endif
}

// Qt's own dialogs are needed in place of the platform's: the tests cast them to QFileDialog, read
// their focus widget and send them keys. The attribute must be set before the first dialog opens.
// The exit code is what qExec returns, 0 when no test failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestRecords test;
    return QTest::qExec(&test, argc, argv);
}

void TestRecords::realDialogsSaveATable() {
    // An event from a file: the dialog offers the tables, and a name typed without an extension gets the
    // chosen filter's, and the file is of that kind.
    draw::Event event = draw::Event::builtIn();
    // The source name alone is enough to have the table types offered, the participants staying
    // those of the built-in event.
    event.sourceName = QStringLiteral("party.draw.toml");
    QTemporaryDir dir;
    ui::MainWindow window({}, event);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.winnerList().append({1, QStringLiteral("纪念奖"), QStringLiteral("6481")});
    QStringList filters;
    modal::onNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget());
        QVERIFY(name);
        // A screen reader hears the type with the name's field, as it is chosen.
        QCOMPARE(name->accessibleDescription(), QStringLiteral("保存类型：Excel 工作簿 (*.xlsx)"));
        dialog->selectNameFilter(filters.at(1));
        // Selecting the filter from code is paired with the signal by hand, because the
        // description of the name field is expected to follow the signal.
        emit dialog->filterSelected(filters.at(1));  // as choosing it in the dialog's list does
        QCOMPARE(name->accessibleDescription(), QStringLiteral("保存类型：CSV UTF-8 表格 (*.csv)"));
        // Back to Excel, the last of the three filters, so the name typed without an extension
        // must become 名单.xlsx.
        dialog->selectNameFilter(filters.last());
        emit dialog->filterSelected(filters.last());
        name->clear();
        modal::type(dialog, QDir::toNativeSeparators(dir.filePath(QStringLiteral("名单"))));
        modal::onNext([&](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); });
        QTest::keyClick(name, Qt::Key_Return);
    });
    window.findChild<QPushButton*>(QStringLiteral("保存所有记录"))->click();

    QVERIFY(!modal::timedOut());
    // The order is the one initialFilter counts in: 0 for text, 1 for CSV and 2 for Excel.
    QCOMPARE(filters, (QStringList{QStringLiteral("*.txt"), QStringLiteral("CSV UTF-8 表格 (*.csv)"),
                                   QStringLiteral("Excel 工作簿 (*.xlsx)")}));
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("名单.xlsx")));
    QCOMPARE(window.commands().saveFileName(), path);
    // The extension alone would not prove the format, so the ZIP signature at the start of the
    // file is checked as well.
    QVERIFY(readAll(path).startsWith("PK\x03\x04"));
}

#include "tst_records.moc"
