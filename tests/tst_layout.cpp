// The window as laid out: every control against the values of the design, typed here a second time.

#include "platform/diskfilesystem.h"
#include "rigs.h"
#include "scripteddialogs.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/mainwindow.h"
#include "ui/picturebutton.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

// Each test function that needs a window builds its own Rig, so what one does to its window, such
// as the draw started in keyboard(), is not seen by the next.
struct Rig : WindowRig<> {
    Rig() : WindowRig(1) {}
};

// Stands for "the design sets no colour" in the two colour columns. It must lie outside 0x000000
// to 0xFFFFFF: 0 would not do, since black is a real expected value in several rows.
constexpr int kDefault = -1;
// Plain ints, because the table column and the QCOMPARE in labels() both hold the alignment as an
// int.
const int kLeft = int(Qt::AlignLeft | Qt::AlignVCenter);
const int kCentre = int(Qt::AlignCenter);

// Front to back.
const QStringList kStacking{"高级选择夹1",  "标签8",   "标签1",   "奖",     "保存所有记录",
                            "清空所有记录", "退出",    "标签6",   "标签4",  "按钮1",
                            "标签9",        "图片框1", "标签7",   "标签2",  "标签3",
                            "标签5",        "列表框1", "分组框1", "分组框2"};

// The window's controls, back to front: its widgets but the black screen and the journal's mark, which lie
// over them only while a remote asks for the one or the journal cannot be written.
QList<QWidget*> controlsOf(const QWidget& window) {
    // Qt keeps sibling widgets in children() in their stacking order, the hindmost first, and
    // raising or lowering one moves it in that list. That order is what stacking() relies on, so
    // it must be kept here.
    QList<QWidget*> controls;
    // A window's children also include objects that are not widgets, such as timers. The
    // isWidgetType() test leaves them out and is also what makes the static_cast below valid.
    for (QObject* child : window.children()) {
        // Beside the design's controls: the black screen, the journal's warning, the screen reader's notice.
        if (child->isWidgetType() && !child->inherits("BlackScreen") &&
            child->objectName() != QStringLiteral("记录无法写入") &&
            child->objectName() != QStringLiteral("播报"))
            controls << static_cast<QWidget*>(child);
    }
    return controls;
}

}  // namespace

// Qt Test calls controls() and labels() once for each row of the _data function of the same name,
// and QFETCH picks the columns by name. A column renamed in one place must be renamed in the other
// too.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void window();
    void controls_data();
    void controls();
    void stacking();
    void labels_data();
    void labels();
    void invisibleControls();
    void keyboard();
    void accessibleNames();
};

void TestLayout::window() {
    Rig rig;
    QCOMPARE(rig.window.windowTitle(), QStringLiteral("抽奖程序"));
    QCOMPARE(rig.window.size(), QSize(1024, 800));
    // Equal smallest and largest sizes leave the user nothing to drag.
    QCOMPARE(rig.window.minimumSize(), rig.window.maximumSize());  // not resizable
    QCOMPARE(rig.window.pos(), QPoint(50, 50));
    rig.window.show();
    // The icon is not there yet when show() returns, so the check runs the event loop and tries
    // again until it is set or the time is up.
    QTRY_VERIFY(!rig.window.windowIcon().isNull());  // set just after the first frame
    // The whole list is compared in order: a size missing, added or out of place fails.
    QCOMPARE(rig.window.windowIcon().availableSizes(),
             (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
    // The same 19 as the rows of controls_data(). Those rows find controls by name and so cannot
    // notice one too many; this count does.
    QCOMPARE(controlsOf(rig.window).size(), 19);
}

// The rows stand in the order of kStacking. A control added to the window needs a row here, a
// place in kStacking, an entry in accessibleNames() and a higher count in window().
void TestLayout::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("textColour");
    QTest::addColumn<int>("background");
    QTest::addColumn<bool>("focus");

    // The name serves twice, as the tag of the row in the test's output and as the object name
    // that controls() looks for. An empty face means the default font, and the pixels and weight
    // of such a row are not looked at.
    auto row = [](const char* name, const char* kind, QRect geometry, const char* text, const char* face,
                  int pixels, int weight, int textColour, int background, bool focus) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromLatin1(kind) << geometry
                            << QString::fromUtf8(text) << QString::fromUtf8(face) << pixels << weight
                            << textColour << background << focus;
    };
    row("高级选择夹1", "QTabBar", {941, 745, 72, 25}, "信息组", "微软雅黑", 14, 700, kDefault, kDefault,
        false);
    // The line breaks are \r\n and are compared as they stand, so a text with bare \n would fail.
    row("标签8", "QLabel", {523, 546, 158, 192},
        "奖项说明：\r\n一等奖  1  人\r\n二等奖  6  人\r\n三等奖 12 人\r\n四等奖 20 人\r\n纪念奖 20 人",
        "微软雅黑", 24, 700, 0x0060C0, kDefault, false);
    row("标签1", "QLabel", {536, 328, 440, 180}, "0000", "微软雅黑", 160, 400, 0xFF0000, kDefault, false);
    row("奖", "QLabel", {523, 128, 444, 163}, "获奖工号", "迷你简中倩", 107, 700, 0x0060C0, kDefault, false);
    row("保存所有记录", "QPushButton", {908, 543, 90, 32}, "&S.保存记录", "宋体", 14, 400, kDefault, kDefault,
        true);
    row("清空所有记录", "QPushButton", {908, 618, 90, 32}, "&C.清空记录", "宋体", 14, 400, kDefault, kDefault,
        true);
    row("退出", "QPushButton", {908, 695, 90, 32}, "&X.退出", "宋体", 14, 400, kDefault, kDefault, true);
    row("标签6", "QLabel", {968, 152, 42, 120}, ":", "迷你简中倩", 120, 400, 0x0060C0, kDefault, false);
    row("标签4", "QLabel", {494, -4, 380, 60}, "XXXXXXXX学校", "微软雅黑", 37, 700, 0xFF0000, 0xC0C0C0,
        false);
    // The text is expected to be "wad", while accessibleNames() expects the spoken name 开始抽奖 for
    // the same button. Changing one does not change the other.
    row("按钮1", "QPushButton", {697, 542, 200, 200}, "wad", "", 0, 0, kDefault, kDefault, true);
    row("标签9", "QLabel", {130, -2, 300, 110}, "岚栖抽奖", "迷你简中特广告", 64, 400, 0x00FFFF, 0xC0C0C0,
        false);
    row("图片框1", "QLabel", {0, 0, 100, 100}, "", "", 0, 0, kDefault, 0xC0C0C0, false);
    row("标签7", "QLabel", {950, 94, 72, 14}, "信息组制作", "", 0, 0, 0x000000, 0xC0C0C0, false);
    row("标签2", "QLabel", {945, 78, 72, 16}, "版本：1.0", "", 0, 0, 0x000000, 0xC0C0C0, false);
    // This strip covers y 110 to 117. The box 分组框2 runs from -9 for 120 pixels, down to y 110, so
    // the two share one row of pixels and the stacking decides which shows there.
    row("标签3", "QLabel", {0, 110, 1024, 8}, "", "", 0, 0, 0x000000, 0x0000FF, false);
    row("标签5", "QLabel", {425, 51, 520, 56}, "专用抽奖器", "微软雅黑", 48, 400, 0xFF0000, 0xC0C0C0, false);
    row("列表框1", "QListView", {5, 155, 496, 615}, "", "微软雅黑", 14, 700, 0x000000, 0xFFFFFF, true);
    // The box starts left of the window's edge: from x -8 and 520 wide it ends at x 511, so its
    // left border is out of sight. 分组框2 hides its top edge in the same way with y -9.
    row("分组框1", "QGroupBox", {-8, 113, 520, 663}, "获奖名单", "微软雅黑", 32, 400, 0xFF5080, kDefault,
        false);
    row("分组框2", "QGroupBox", {0, -9, 1024, 120}, "", "", 0, 0, 0xC0C0C0, 0xC0C0C0, false);
}

void TestLayout::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(int, weight);
    QFETCH(int, textColour);
    QFETCH(int, background);
    QFETCH(bool, focus);

    Rig rig;
    // Direct children only, because geometry() is relative to the parent: a control nested in
    // another widget would be measured from the wrong corner.
    auto* control = rig.window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    // inherits() accepts subclasses too, so a button or label of the program's own class passes
    // under the name of its Qt base.
    QVERIFY(control->inherits(kind.toLatin1()));
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isEnabled());
    // isHidden() and not isVisible(): the window is not shown in this test, so none of its
    // children is visible yet, but one hidden on purpose reports itself as hidden.
    QVERIFY(!control->isHidden());

    QString shown;
    // The list matches none of these branches and leaves the text null, which compares equal to
    // the empty text of its row. A tab bar with another number of tabs gives a text such as
    // "<tabs: 2>", so the failure tells the count.
    if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        shown = box->title();
    else if (auto* tabs = qobject_cast<QTabBar*>(control))
        shown = tabs->count() == 1 ? tabs->tabText(0) : QStringLiteral("<tabs: %1>").arg(tabs->count());
    QCOMPARE(shown, text);

    const QFont font = control->font();
    if (face.isEmpty()) {
        QCOMPARE(font, QApplication::font(control));  // the platform's default GUI font
    } else {
        // The design's face is drawn in the program's own face of that design, which is really there.
        const QString own = face == u"宋体" || face == u"迷你简中倩" ? ui::kSerifFamily : ui::kSansFamily;
        QCOMPARE(font.families().value(0), own);
        // font.families() says only what was asked for. QFontInfo says what Qt found, so this
        // fails if the font was not loaded and another took its place.
        QCOMPARE(QFontInfo(font).family(), own);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(int(font.weight()), weight);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    }

    // Colours are read through the control's own foreground and background roles, so the test does
    // not depend on which palette role a kind of widget uses. QColor::fromRgb() ignores the
    // missing alpha and gives an opaque colour: 0x0060C0 is red 0, green 96, blue 192.
    const QPalette palette = control->palette();
    if (textColour != kDefault)
        QCOMPARE(palette.color(control->foregroundRole()), QColor::fromRgb(QRgb(textColour)));
    if (background != kDefault) {
        // A control fills its background only if told to, so the right palette colour alone would
        // not show. The list is excused because its viewport does the painting.
        QVERIFY(control->autoFillBackground() || qobject_cast<QListView*>(control));
        QCOMPARE(palette.color(control->backgroundRole()), QColor::fromRgb(QRgb(background)));
    } else {
        // With no colour in the design, the control must let what lies behind it show through.
        QVERIFY(!control->autoFillBackground());
    }
    QCOMPARE(control->focusPolicy() != Qt::NoFocus, focus);
}

void TestLayout::stacking() {
    Rig rig;
    QStringList backToFront;
    // Prepending turns the order round: controlsOf() starts at the back, so the finished list
    // starts at the front, as kStacking does.
    for (QWidget* child : controlsOf(rig.window)) backToFront.prepend(child->objectName());
    QCOMPARE(backToFront, kStacking);
}

// These are the labels that show text. The label 图片框1 holds a picture and is checked in
// invisibleControls().
void TestLayout::labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<int>("decoration");  // 0 plain, 1 to 3 the three framed looks
    QTest::newRow("标签8") << "标签8" << kLeft << true << 0;
    QTest::newRow("标签1") << "标签1" << kCentre << false << 0;
    QTest::newRow("奖") << "奖" << kLeft << false << 0;
    QTest::newRow("标签6") << "标签6" << kLeft << false << 0;
    QTest::newRow("标签4") << "标签4" << kLeft << false << 2;
    QTest::newRow("标签9") << "标签9" << kCentre << false << 3;
    QTest::newRow("标签7") << "标签7" << kCentre << false << 1;
    QTest::newRow("标签2") << "标签2" << kCentre << false << 1;
    QTest::newRow("标签3") << "标签3" << kCentre << false << 0;
    QTest::newRow("标签5") << "标签5" << kCentre << false << 2;
}

void TestLayout::labels() {
    QFETCH(QString, name);
    QFETCH(int, alignment);
    QFETCH(bool, wordWrap);
    QFETCH(int, decoration);

    Rig rig;
    auto* label = rig.window.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(int(label->alignment()), alignment);
    QCOMPARE(label->wordWrap(), wordWrap);
    QVERIFY(label->pixmap().isNull());

    // The looks of the decorations, written out: a plain label, and three framed looks that differ.
    struct Look {
        int frameStyle, lineWidth, midLineWidth;
    };
    // Indexed by the decoration column, so the order here fixes the numbers in labels_data(): 2,
    // for example, is the raised panel with a line of 2 pixels used by 标签4 and 标签5.
    static const Look looks[] = {
        {QFrame::NoFrame, 1, 0},
        {QFrame::Panel | QFrame::Sunken, 1, 0},
        {QFrame::Panel | QFrame::Raised, 2, 0},
        {QFrame::Box | QFrame::Sunken, 1, 1},
    };
    const Look& look = looks[decoration];
    QCOMPARE(label->frameStyle(), look.frameStyle);
    // Without a frame the widths draw nothing, so those in the first entry are not compared.
    if (look.frameStyle != QFrame::NoFrame) {
        QCOMPARE(label->lineWidth(), look.lineWidth);
        QCOMPARE(label->midLineWidth(), look.midLineWidth);
    }
}

void TestLayout::invisibleControls() {
    Rig rig;
    auto* timer = rig.window.findChild<QTimer*>(QStringLiteral("时钟1"));
    QVERIFY(timer);
    // The clock must stand still until a draw begins.
    QVERIFY(!timer->isActive());

    auto* list = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(!list->selectionModel()->hasSelection());
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);

    auto* picture = rig.window.findChild<QLabel*>(QStringLiteral("图片框1"));
    // The same size as the label's rectangle in controls_data().
    QCOMPARE(picture->pixmap().size(), QSize(100, 100));
    QCOMPARE(picture->frameStyle(), int(QFrame::NoFrame));
}

void TestLayout::keyboard() {
    Rig rig;
    rig.window.show();
    // Key presses and focusWidget() depend on the window being active, not just shown.
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    auto* draw = rig.window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    QVERIFY(draw->isDefault());
    QCOMPARE(QApplication::focusWidget(), draw);

    // Access keys act as clicks wherever the focus is.
    rig.window.findChild<QListView*>(QStringLiteral("列表框1"))->setFocus();
    // An access key presses its button for a moment, as a click does, and then clicks it.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_S, Qt::AltModifier);
    // The click follows the key press a moment later, so the box is waited for. Boxes are added to
    // the list in turn: the count tells that a new one came and back() is that one.
    QTRY_COMPARE(rig.dialogs.boxes.size(), size_t(1));
    QCOMPARE(rig.dialogs.boxes.back().text, QStringLiteral("没有一个号码，何必保存呢？"));
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(rig.dialogs.boxes.size(), size_t(2));
    QCOMPARE(rig.dialogs.boxes.back().text,
             QStringLiteral("清空后数据将无法恢复！\r\n真的清除所有的号码列表？"));
    // The steps depend on their order: the counts 1, 2, 3 and later 4 add up over the whole test,
    // so a step put in between shifts those after it.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(rig.dialogs.boxes.size(), size_t(3));
    QCOMPARE(rig.dialogs.boxes.back().text, QStringLiteral("你的数据已经保存了吗？"));

    // Enter on the list clicks the draw button; on another push button it clicks that one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(draw->text(), QStringLiteral("正在滚动"));
    auto* save = rig.window.findChild<QPushButton*>(QStringLiteral("保存所有记录"));
    save->setFocus();
    // Unlike the access keys, Enter clicks at once, so the checks that follow need no waiting. The
    // draw still rolling and one more box show that the key went to the save button alone.
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(draw->text(), QStringLiteral("正在滚动"));
    QCOMPARE(rig.dialogs.boxes.size(), size_t(4));

    // Tab reaches the five focusable controls and nothing else.
    QSet<QString> reached;
    // Ten presses for five controls go round the ring twice, so the result does not depend on
    // where the focus starts, and a sixth stop would turn up in the set.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(reached, (QSet<QString>{"按钮1", "保存所有记录", "清空所有记录", "退出", "列表框1"}));
}

void TestLayout::accessibleNames() {
    // As a screen reader meets the window: in the order of the screen, each control named by its caption
    // and described by its purpose; the decorations say nothing.
    Rig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&rig.window);
    QVERIFY(window);
    QStringList read;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        // Name, caption and purpose are joined into one string, so a single list comparison checks
        // them together with the order.
        read << child->object()->objectName() + QLatin1Char('|') + child->text(QAccessible::Name) +
                    QLatin1Char('|') + child->text(QAccessible::Description);
    }
    // This is not the order of kStacking. The & of an access key is gone from the names, so
    // &S.保存记录 reads S.保存记录, and 标签6 is silent although its text is a colon. An extra or missing
    // child fails as well.
    QCOMPARE(read, (QStringList{
                       "分组框2||",
                       "标签4|XXXXXXXX学校|主办单位",
                       "标签9|岚栖抽奖|抽奖活动的名称",
                       "图片框1||",
                       "标签5|专用抽奖器|副标题",
                       "标签2|版本：1.0|程序的版本",
                       "标签7|信息组制作|制作者",
                       "标签3||",
                       "分组框1|获奖名单|获奖名单的框",
                       "奖|获奖工号|正在抽的奖项",
                       "标签6||",
                       "列表框1|获奖名单|抽中的奖项和工号，最新的在最下面",
                       "标签1|0000|抽中的工号，滚动时不断变化",
                       "按钮1|开始抽奖|开始或停止抽奖",
                       "保存所有记录|S.保存记录|把获奖名单保存到文件",
                       "标签8|奖项说明：\r\n一等奖  1  人\r\n二等奖  6  人\r\n三等奖 12 人\r\n四等奖 20 "
                       "人\r\n纪念奖 20 人|"
                       "各个奖项和获奖人数",
                       "清空所有记录|C.清空记录|清空屏幕上的获奖名单",
                       "退出|X.退出|退出抽奖程序",
                       "高级选择夹1|信息组|",
                   }));
    // The decorations are graphics that say nothing; the controls keep their roles.
    for (const char16_t* name : {u"标签6", u"标签3", u"分组框2", u"图片框1"}) {
        auto* decoration = rig.window.findChild<QWidget*>(QString::fromUtf16(name));
        // A label is static text by default, and a group box is a grouping, so this role has to be
        // set on purpose.
        QCOMPARE(QAccessible::queryAccessibleInterface(decoration)->role(), QAccessible::Graphic);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(rig.window.findChild<QWidget*>(QStringLiteral("按钮1")))
                 ->role(),
             QAccessible::Button);
    QCOMPARE(QAccessible::queryAccessibleInterface(rig.window.findChild<QWidget*>(QStringLiteral("标签1")))
                 ->role(),
             QAccessible::StaticText);
}

// Makes a main() with a QApplication, which widgets need. The .moc file is included because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
