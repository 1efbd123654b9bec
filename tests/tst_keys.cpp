// The keyboard and a presenter's remote: which key does what, wherever the focus is, a held key, a click
// that must not take the focus, the black screen, and keys while a message box is open.

#include "modal.h"
#include "platform/diskfilesystem.h"
#include "rigs.h"
#include "scripteddialogs.h"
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

struct Rig : WindowRig<> {
    QPushButton* drawButton = button(u"按钮1");

    Rig() : WindowRig(9) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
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
}

void TestKeys::keysWhileABoxIsOpen() {
    // With Qt's own message box open, the remote's keys do not reach the draw, B blacks out the box and the
    // screen too, the next key only brings them back, and Escape means No.
    ui::MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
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

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
