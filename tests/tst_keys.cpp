// The keyboard and a presenter's remote: which key does what, wherever the focus is, a held key, a click
// that must not take the focus, the black screen, and keys while a message box is open; on the offscreen
// platform and again on an X server without a window manager.

#include "fixedseedrandom.h"
#include "modal.h"
#include "platform/diskfilesystem.h"
#include "rigs.h"
#include "scripteddialogs.h"
#include "session/winnerlistcommands.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::Answer;

namespace {

// Shown and given the keyboard, with a window manager or without one (which activates nothing by itself).
bool shownActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

struct Rig : WindowRig<> {
    QPushButton* drawButton = button(u"按钮1");

    Rig() : WindowRig(9) { QVERIFY(shownActive(window)); }
    QWidget* find() {
        for (QObject* child : window.children())
            if (child->inherits("BlackScreen")) return static_cast<QWidget*>(child);
        return nullptr;
    }
    QString caption() const { return drawButton->text(); }
};

const QString kRolling = QStringLiteral("正在滚动");
const QString kIdle = QStringLiteral("wad");

}  // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void aClickLeavesTheFocus_data();
    void aClickLeavesTheFocus();
    void backKeysThenEnterLoseNothing_data();
    void backKeysThenEnterLoseNothing();
    void aHeldKeyIsOnePress_data();
    void aHeldKeyIsOnePress();
    void blackScreen();
    void keysWhileABoxIsOpen();
    void noKeyLandsOnAnotherCommand_data();
    void noKeyLandsOnAnotherCommand();
    void noKeyAnswersAQuestion_data();
    void noKeyAnswersAQuestion();
    void tabThenEnterPressesEveryButton();
};

void TestKeys::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");  // the control with the focus
    QTest::addColumn<bool>("draws");
    const QStringList places{"按钮1", "列表框1"};
    for (const QString& place : places) {
        // In the list the arrows move from line to line, and draw nothing.
        const bool onButton = place == u"按钮1";
        for (auto [key, name, draws] : std::initializer_list<std::tuple<Qt::Key, const char*, bool>>{
                 {Qt::Key_Return, "Enter", true},
                 {Qt::Key_PageDown, "PageDown", true},
                 {Qt::Key_Right, "Right", onButton},
                 {Qt::Key_Down, "Down", onButton},
                 {Qt::Key_PageUp, "PageUp", false},
                 {Qt::Key_Left, "Left", false},
                 {Qt::Key_Up, "Up", false}})
            QTest::addRow("%s on %s", name, qPrintable(place)) << int(key) << place << draws;
    }
    QTest::newRow("Enter on the save button saves") << int(Qt::Key_Return) << "保存所有记录" << false;
    QTest::newRow("PageDown on the save button") << int(Qt::Key_PageDown) << "保存所有记录" << true;
}

void TestKeys::keys() {
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(bool, draws);
    Rig rig;
    rig.window.findChild<QWidget*>(focus)->setFocus();
    QTest::keyClick(rig.window.windowHandle(), Qt::Key(key));
    QCOMPARE(rig.caption(), draws ? kRolling : kIdle);
    // And again: the second press stops the roll.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key(key));
    QCOMPARE(rig.caption(), draws ? QStringLiteral("再次滚动") : kIdle);
    if (draws) QCOMPARE(rig.window.winnerList().shownLines().size(), 2);
    // No key of these moves the focus: the next Enter still draws where the operator was.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestKeys::backKeysThenEnterLoseNothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Left") << int(Qt::Key_Left);
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("PageUp") << int(Qt::Key_PageUp);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestKeys::backKeysThenEnterLoseNothing() {
    // A remote's back key (or Space) pressed again and again wherever the focus is among the buttons: the
    // focus stays, no question is asked; from the draw button, Enter twice then draws one winner.
    QFETCH(int, key);
    for (const char16_t* start : {u"按钮1", u"保存所有记录", u"清空所有记录", u"退出"}) {
        Rig rig;
        const QString name = QString::fromUtf16(start);
        rig.button(start)->setFocus();
        for (int i = 0; i < 6; ++i) QTest::keyClick(rig.window.windowHandle(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        const bool draws = key == Qt::Key_Space && name == u"按钮1";
        const bool saves = key == Qt::Key_Space && name == u"保存所有记录";  // Space still presses save
        QCOMPARE(int(rig.dialogs.boxes.size()), saves ? 6 : 0);
        if (name == u"按钮1" && !draws) {
            QTest::keyClick(rig.window.windowHandle(), Qt::Key_Return);
            QTest::keyClick(rig.window.windowHandle(), Qt::Key_Return);
            QCOMPARE(rig.window.winnerList().shownLines().size(), 2);
        }
    }
}

void TestKeys::aClickLeavesTheFocus_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("退出, answered No") << "退出";
    QTest::newRow("清空所有记录, answered No") << "清空所有记录";
    QTest::newRow("保存所有记录") << "保存所有记录";
}

void TestKeys::aClickLeavesTheFocus() {
    QFETCH(QString, button);
    Rig rig;
    QCOMPARE(QApplication::focusWidget(), rig.drawButton);
    rig.dialogs.answers.push_back(Answer::No);
    QTest::mouseClick(rig.window.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(int(rig.dialogs.boxes.size()), 1);
    QCOMPARE(QApplication::focusWidget(), rig.drawButton);
    // The next Enter draws; it does not ask that question again, nor answer it.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_Return);
    QCOMPARE(rig.caption(), kRolling);
    QCOMPARE(int(rig.dialogs.boxes.size()), 1);
    // Tab still reaches the button.
    for (int i = 0; i < 6 && QApplication::focusWidget()->objectName() != button; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), button);
}

void TestKeys::aHeldKeyIsOnePress_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Enter on the draw button") << int(Qt::Key_Return) << "按钮1";
    QTest::newRow("Enter on the list") << int(Qt::Key_Return) << "列表框1";
    QTest::newRow("Space on the draw button") << int(Qt::Key_Space) << "按钮1";
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << "按钮1";
}

void TestKeys::aHeldKeyIsOnePress() {
    QFETCH(int, key);
    QFETCH(QString, focus);
    Rig rig;
    rig.window.findChild<QWidget*>(focus)->setFocus();
    // A key held for two seconds: one press, then the window system's repeats, then one release.
    QWindow* window = rig.window.windowHandle();
    QTest::simulateEvent(window, true, key, Qt::NoModifier, QString(), false);
    for (int i = 0; i < 17; ++i) {
        QTest::simulateEvent(window, false, key, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window, true, key, Qt::NoModifier, QString(), true);
    }
    QTest::simulateEvent(window, false, key, Qt::NoModifier, QString(), false);
    QCOMPARE(rig.caption(), kRolling);  // started once, not stopped and started again
    QCOMPARE(rig.window.winnerList().shownLines().size(), 0);
}

void TestKeys::blackScreen() {
    Rig rig;
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_PageDown);  // rolling
    QWidget* black = rig.find();
    QVERIFY(black && !black->isVisible());
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_B);
    QVERIFY(black->isVisible());
    QCOMPARE(black->geometry(), rig.window.rect());
    QCOMPARE(rig.caption(), kRolling);
    QVERIFY(rig.window.findChild<QTimer*>(QStringLiteral("时钟1"))->isActive());  // the draw goes on beneath
    const QImage shown = rig.window.grab().toImage();
    QCOMPARE(shown.pixelColor(500, 400), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(750, 420), QColor(Qt::black));  // where the red number is

    // The first key brings the window back and does nothing else: no stop.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_PageDown);
    QVERIFY(!black->isVisible());
    QCOMPARE(rig.caption(), kRolling);
    // Nor does the first click, on the draw button itself.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_Period);
    QVERIFY(black->isVisible());
    QTest::mouseClick(rig.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(797, 642));
    QVERIFY(!black->isVisible());
    QCOMPARE(rig.caption(), kRolling);
    QCOMPARE(rig.window.winnerList().shownLines().size(), 0);
    // B again brings it back, and B takes it away.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_B);
    QVERIFY(black->isVisible());
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_B);
    QVERIFY(!black->isVisible());
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_PageDown);
    QCOMPARE(rig.window.winnerList().shownLines().size(), 2);
    // A button's own key while black only brings the window back: no question to clear, save or leave. As a
    // keyboard types it, Alt goes down first, and alone brings nothing back.
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_S, Qt::Key_X}) {
        QTest::keyClick(rig.window.windowHandle(), Qt::Key_B);
        QVERIFY(black->isVisible());
        QTest::keyPress(rig.window.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(black->isVisible());
        QTest::keyClick(rig.window.windowHandle(), key, Qt::AltModifier);
        QTest::keyRelease(rig.window.windowHandle(), Qt::Key_Alt);
        QVERIFY(!black->isVisible());
    }
    QCOMPARE(int(rig.dialogs.boxes.size()), 0);
    QCOMPARE(int(rig.dialogs.fileDialogs.size()), 0);
    // Each change said, for a screen reader: the notice's name is what it last read out.
    QCOMPARE(rig.window.findChild<QWidget*>(QStringLiteral("播报"))->accessibleName(),
             QStringLiteral("恢复"));
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_B);
    QCOMPARE(rig.window.findChild<QWidget*>(QStringLiteral("播报"))->accessibleName(),
             QStringLiteral("黑屏"));
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_B);

    // Entering the winner list, the latest line is the current one, which a screen reader says.
    auto* list = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    QVERIFY(!list->currentIndex().isValid());
    list->setFocus();
    QCOMPARE(list->currentIndex().row(), list->model()->rowCount() - 1);
}

void TestKeys::keysWhileABoxIsOpen() {
    // With Qt's own message box open, the remote's keys do not reach the draw, B blacks out the box and the
    // screen too, the next key only brings them back, and Escape means No.
    ui::MainWindow window;
    QVERIFY(shownActive(window));
    auto* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    bool boxSeen = false;
    QPointer<QWidget> cover;  // gone once it has closed
    bool coveredTheScreen = false, stillOpen = false;
    modal::onNext([&](QWidget* box) {
        boxSeen = qobject_cast<QMessageBox*>(box) != nullptr;
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down, Qt::Key_B})
            QTest::keyClick(box->windowHandle(), key);
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->inherits("BlackScreen") && shown->isVisible()) cover = shown;
        if (!cover) return QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        coveredTheScreen = cover->geometry() == window.screen()->geometry();
        QTest::keyClick(cover->windowHandle(), Qt::Key_Escape);
        stillOpen = box->isVisible() && (!cover || !cover->isVisible());
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    });
    window.findChild<QPushButton*>(QStringLiteral("退出"))->click();
    QVERIFY(!modal::timedOut());
    QVERIFY(boxSeen);
    QVERIFY(coveredTheScreen);
    QVERIFY(stillOpen);
    QVERIFY(window.isVisible());  // Escape answered No
    QCOMPARE(drawButton->text(), QStringLiteral("wad"));
}

namespace {

// An event from a file: one winner at the first stop, two at each of the next, a last prize of one; so the
// window has its redraw and save-as buttons, and stops of one and of several.
draw::Event eventFromAFile() {
    draw::Event event = draw::Event::builtIn();
    event.sourceName = QStringLiteral("年会.draw.toml");
    event.participants = QStringList{"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008"};
    event.prizes = {{QStringLiteral("三等奖"), 1, Qt::red, {}, 1},
                    {QStringLiteral("二等奖"), 4, Qt::red, {}, 2},
                    {QStringLiteral("一等奖"), 1, Qt::red, {}, 1}};
    return event;
}

// The commands a window's dialogs show that something asked: to save, clear, leave or void.
QStringList commandsAsked(const ScriptedDialogs& dialogs) {
    QStringList asked;
    for (size_t i = 0; i < dialogs.fileDialogs.size(); ++i) asked << QStringLiteral("save");
    for (const ScriptedDialogs::Box& box : dialogs.boxes) {
        if (box.text == session::WinnerListCommands::kClearQuestion) asked << QStringLiteral("clear");
        if (box.text == session::WinnerListCommands::kExitQuestion) asked << QStringLiteral("exit");
        if (box.text == session::WinnerListCommands::kEmptyListMessage) asked << QStringLiteral("save");
        if (box.text.contains(QStringLiteral("未到场？"))) asked << QStringLiteral("void");
    }
    for (size_t i = 0; i < dialogs.offered.size(); ++i) asked << QStringLiteral("void");
    return asked;
}

// Every key a keyboard or a presenter's remote sends the window.
const std::initializer_list<std::pair<Qt::Key, const char*>> kKeys{
    {Qt::Key_Return, "Enter"},  {Qt::Key_Enter, "keypad Enter"},
    {Qt::Key_Space, "Space"},   {Qt::Key_PageDown, "PageDown"},
    {Qt::Key_PageUp, "PageUp"}, {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},     {Qt::Key_Left, "Left"},
    {Qt::Key_Up, "Up"},         {Qt::Key_B, "B"},
    {Qt::Key_R, "R"},           {Qt::Key_Escape, "Escape"},
    {Qt::Key_F12, "F12"},       {Qt::Key_M, "M"}};

}  // namespace

void TestKeys::noKeyLandsOnAnotherCommand_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    for (const char* state : {"idle", "stopped after one", "rolling", "stopped after two", "ended", "black"})
        for (const auto& [key, name] : kKeys)
            QTest::addRow("%s, %s", state, name) << QString::fromLatin1(state) << int(key);
}

void TestKeys::noKeyLandsOnAnotherCommand() {
    // Over every control that can have the focus, in every state: a key asks to save, clear, leave or void
    // only where it names that command (Enter or Space on its button, R, F12), and the focus never moves
    // onto a button by itself, where the next Enter would do what the operator did not ask for.
    QFETCH(QString, state);
    QFETCH(int, key);
    const QStringList controls{"按钮1",        "未到场重抽", "另存为", "保存所有记录",
                               "清空所有记录", "退出",       "列表框1"};
    for (const QString& focus : controls) {
        WindowRig<> rig(5, eventFromAFile());
        QVERIFY(shownActive(rig.window));
        QWindow* window = rig.window.windowHandle();
        const auto draw = [&] { QTest::keyClick(window, Qt::Key_PageDown); };
        if (state != u"idle" && state != u"black") draw(), draw();
        if (state == u"rolling") draw();
        if (state == u"stopped after two") draw(), draw();
        if (state == u"ended")
            while (rig.window.draw().phase() != draw::Draw::Phase::Ended) draw(), draw();
        QWidget* control = rig.window.findChild<QWidget*>(focus);
        QVERIFY(control);
        if (!control->isEnabled()) continue;  // no focus there: nothing to press
        control->setFocus();
        if (state == u"black") QTest::keyClick(window, Qt::Key_B);
        rig.dialogs.boxes.clear();
        rig.dialogs.fileDialogs.clear();
        rig.dialogs.offered.clear();

        QTest::keyClick(window, Qt::Key(key));

        const bool onButton = focus != u"列表框1";
        const bool presses = state != u"black" && onButton &&
                             (key == Qt::Key_Return || key == Qt::Key_Enter ||
                              (key == Qt::Key_Space && focus != u"退出" && focus != u"清空所有记录"));
        QStringList allowed;
        if (presses && (focus == u"保存所有记录" || focus == u"另存为")) allowed << "save";
        if (presses && focus == u"清空所有记录") allowed << "clear";
        if (presses && focus == u"退出") allowed << "exit";
        const bool canVoid = state == u"stopped after one" || state == u"stopped after two";
        if (canVoid && state != u"black" && ((presses && focus == u"未到场重抽") || key == Qt::Key_R))
            allowed << "void";
        if (state != u"black" && key == Qt::Key_F12) allowed << "save";
        const QStringList asked = commandsAsked(rig.dialogs);
        for (const QString& command : asked)
            QVERIFY2(allowed.contains(command), qPrintable(focus + QStringLiteral(": ") + command));
        if (allowed.size() == 1 && key != Qt::Key_Space) QCOMPARE(asked, allowed);
        // The focus is where it was, or on the draw button or the list where a press took its control's use.
        const QWidget* now = QApplication::focusWidget();
        QVERIFY2(now == control || now == rig.button(u"按钮1") || now->objectName() == u"列表框1",
                 qPrintable(focus + QStringLiteral(" -> ") +
                            (now ? now->objectName() : QStringLiteral("nothing"))));
    }
}

void TestKeys::noKeyAnswersAQuestion_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("key");
    for (const char* question : {"clear", "exit", "absent", "which absent"})
        for (const auto& [key, name] : kKeys)
            QTest::addRow("%s, %s", question, name) << QString::fromLatin1(question) << int(key);
}

void TestKeys::noKeyAnswersAQuestion() {
    // The window's own questions, as Qt shows them: whatever key comes while one is open, nothing is cleared,
    // left or voided (the operator says Yes by moving to it first), no save dialog opens, and once the
    // question is answered the next PageDown draws where the operator was.
    QFETCH(QString, question);
    QFETCH(int, key);
    platform::DiskFileSystem files;
    FixedSeedRandom random(5);
    ui::MainWindow window({nullptr, &files, &random}, eventFromAFile());
    QVERIFY(shownActive(window));
    QWindow* handle = window.windowHandle();
    const auto draw = [&] { QTest::keyClick(handle, Qt::Key_PageDown); };
    if (question != u"exit") draw(), draw();
    if (question == u"which absent") draw(), draw();  // a stop of two: which of them is asked first
    const int lines = window.winnerList().rowCount();
    bool left = false;
    connect(&window, &ui::MainWindow::exitRequested, this, [&] { left = true; });
    auto* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    drawButton->setFocus();

    const auto escape = [](QWidget* box) {
        if (box->isVisible()) QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    };
    QStringList opened;  // the dialogs that came up, by class
    modal::onNext([&](QWidget* box) {
        opened << QString::fromLatin1(box->metaObject()->className());
        QTest::keyClick(box->windowHandle(), Qt::Key(key));
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->inherits("BlackScreen") && shown->isVisible())
                QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);  // brought back, the box still open
        if (!box->isVisible() && question == u"which absent") {
            // A winner chosen: the question whether that one is absent follows, and is answered No.
            modal::onNext([&](QWidget* next) {
                opened << QString::fromLatin1(next->metaObject()->className());
                escape(next);
            });
        }
        escape(box);
    });
    if (question == u"clear") window.findChild<QPushButton*>(QStringLiteral("清空所有记录"))->click();
    if (question == u"exit") window.findChild<QPushButton*>(QStringLiteral("退出"))->click();
    if (question.endsWith(u"absent")) QTest::keyClick(handle, Qt::Key_R);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(!modal::timedOut());
    for (const QString& dialog : opened) QVERIFY2(dialog != u"QFileDialog", "a save dialog opened");

    QCOMPARE(window.winnerList().rowCount(), lines);
    QVERIFY(!left);
    QVERIFY(!window.draw().redrawDue());
    QVERIFY(window.isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), drawButton);  // the window active again once the box has gone
    draw();
    QCOMPARE(drawButton->text(), kRolling);
}

void TestKeys::tabThenEnterPressesEveryButton() {
    // After a stop, as a blind operator moves: Tab n times from the draw button, then Enter presses the
    // button Tab came to.
    const QHash<QString, QString> commandOf{{"未到场重抽", "void"},
                                            {"另存为", "save"},
                                            {"保存所有记录", "save"},
                                            {"清空所有记录", "clear"},
                                            {"退出", "exit"}};
    QSet<QString> pressed;
    for (int tabs = 0; tabs < 12; ++tabs) {
        WindowRig<> rig(5, eventFromAFile());
        QVERIFY(shownActive(rig.window));
        QWindow* window = rig.window.windowHandle();
        for (int i = 0; i < 2; ++i) QTest::keyClick(window, Qt::Key_PageDown);
        rig.button(u"按钮1")->setFocus();
        for (int i = 0; i < tabs; ++i) QTest::keyClick(window, Qt::Key_Tab);
        const QString focus = QApplication::focusWidget()->objectName();
        rig.dialogs.boxes.clear();
        QTest::keyClick(window, Qt::Key_Return);
        if (focus == u"按钮1") {
            QCOMPARE(rig.button(u"按钮1")->text(), kRolling);
        } else if (commandOf.contains(focus)) {
            QCOMPARE(commandsAsked(rig.dialogs), QStringList{commandOf.value(focus)});
        } else {
            continue;  // the list, where Enter draws
        }
        pressed << focus;
    }
    QCOMPARE(pressed.size(), commandOf.size() + 1);
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
