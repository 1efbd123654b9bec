// The window on any screen: the layout scaled uniformly (every control's place, size, font and frame the
// design's times the scale), full screen and back, and the window fitted to a small screen.

#include "platform/diskfilesystem.h"
#include "rigs.h"
#include "scripteddialogs.h"
#include "ui/layout.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>

namespace {

struct Rig : WindowRig<> {
    Rig() : WindowRig(4) {}
};

// The design, typed a second time: name, geometry, font pixels (0: the default font).
struct Design {
    // UTF-8 text of the control's objectName; scaledLayout() looks each control up by it, so
    // renaming a control in the window means renaming it here too.
    const char* name;
    QRect geometry;
    int pixels;
};
const Design kDesign[] = {
    {"高级选择夹1", {941, 745, 72, 25}, 14},  {"标签8", {523, 546, 158, 192}, 24},
    {"标签1", {536, 328, 440, 180}, 160},     {"奖", {523, 128, 444, 163}, 107},
    {"保存所有记录", {908, 543, 90, 32}, 14}, {"清空所有记录", {908, 618, 90, 32}, 14},
    {"退出", {908, 695, 90, 32}, 14},         {"标签6", {968, 152, 42, 120}, 120},
    {"标签4", {494, -4, 380, 60}, 37},        {"按钮1", {697, 542, 200, 200}, 0},
    {"标签9", {130, -2, 300, 110}, 64},       {"图片框1", {0, 0, 100, 100}, 0},
    {"标签7", {950, 94, 72, 14}, 0},          {"标签2", {945, 78, 72, 16}, 0},
    {"标签3", {0, 110, 1024, 8}, 0},          {"标签5", {425, 51, 520, 56}, 48},
    {"列表框1", {5, 155, 496, 615}, 14},      {"分组框1", {-8, 113, 520, 663}, 32},
    {"分组框2", {0, -9, 1024, 120}, 0},
};

// Rounds halves upward, for negative values too. Some controls start left of or above the window,
// where a plain cast of v + 0.5 would cut toward zero: -4 at scale 1.35 is -5.4, and the floor of
// -4.9 gives -5, while a cast would give -4.
int nearest(double v) {
    return int(std::floor(v + 0.5));
}

}  // namespace

class TestScale : public QObject {
    Q_OBJECT
private slots:
    void scaledLayout_data();
    void scaledLayout();
    void fullScreenAndBack();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

// Each offset is the margin on one side that centres the scaled 1024 x 800 layout on its screen.
// At 1080 / 800 = 1.35 the layout is 1382 wide, and (1920 - 1382) / 2 = 269. On the tall screen
// the width sets the scale, so the margin goes above and below: 800 becomes 844, and (1920 - 844)
// / 2 = 538.
void TestScale::scaledLayout_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("as designed") << 1.0 << QPoint();
    QTest::newRow("1366 x 768 less a task bar") << 728.0 / 800 << QPoint();
    QTest::newRow("1920 x 1080, centred") << 1080.0 / 800 << QPoint(269, 0);
    QTest::newRow("3840 x 2160, centred") << 2160.0 / 800 << QPoint(538, 0);
    QTest::newRow("a tall screen, 1080 x 1920") << 1080.0 / 1024 << QPoint(0, 538);
}

void TestScale::scaledLayout() {
    QFETCH(double, scale);
    QFETCH(QPoint, offset);
    Rig rig;
    // resize() is clamped to the window's minimum and maximum size, so both limits are lifted
    // first; otherwise a scaled size outside them would not be taken.
    rig.window.setMinimumSize(0, 0);
    rig.window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The scaled layout plus a margin on both sides: 1382 + 2 * 269 = 1920.
    rig.window.resize(QSize(nearest(1024 * scale), nearest(800 * scale)) +
                      QSize(2 * offset.x(), 2 * offset.y()));
    rig.window.setScale(scale, offset);
    const int defaultPixels = QFontInfo(QApplication::font()).pixelSize();
    for (const Design& design : kDesign) {
        auto* control = rig.window.findChild<QWidget*>(QString::fromUtf8(design.name));
        QVERIFY(control);
        // The two edges are rounded on their own, not the position and the size. At 0.91, 奖 runs
        // from 116.48 to 264.81, so from 116 to 265: a height of 149, though 163 * 0.91 alone
        // would round to 148. The -1 is there because a QRect made of two points includes its
        // bottom right pixel.
        const QRect& g = design.geometry;
        // Each edge the design's times the scale, to the nearest pixel.
        const QRect expected(
            QPoint(nearest(g.left() * scale), nearest(g.top() * scale)) + offset,
            QPoint(nearest((g.left() + g.width()) * scale) - 1, nearest((g.top() + g.height()) * scale) - 1) +
                offset);
        QCOMPARE(control->geometry(), expected);
        // pixelSize() is -1 for a font set in points; QFontInfo then tells the pixels really used.
        const int pixels = control->font().pixelSize() > 0 ? control->font().pixelSize()
                                                           : QFontInfo(control->font()).pixelSize();
        // A size the design gives must match exactly and never falls below one pixel: 37 at 0.91
        // is 33.67, so 34. A control with the default font may be up to one pixel off the scaled
        // default.
        if (design.pixels > 0)
            QCOMPARE(pixels, std::max(1, nearest(design.pixels * scale)));
        else
            QVERIFY2(std::abs(pixels - defaultPixels * scale) <= 1.0,
                     qPrintable(QStringLiteral("%1: %2 px").arg(design.name).arg(pixels)));
    }
    // Frames scale with the layout.
    auto* school = rig.window.findChild<QLabel*>(QStringLiteral("标签4"));
    // The design's frame is 2 pixels wide. It is rounded like the rest, 5.4 to 5 at scale 2.7, and
    // kept at one pixel or more so that it cannot vanish.
    QCOMPARE(school->lineWidth(), std::max(1, nearest(2 * scale)));
    auto* picture = rig.window.findChild<QLabel*>(QStringLiteral("图片框1"));
    // Measured in device-independent pixels, the unit of the layout, so the check does not depend
    // on the screen's pixel ratio.
    QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(),
             QSize(nearest(100 * scale), nearest(100 * scale)));
}

void TestScale::fullScreenAndBack() {
    Rig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    // Windowed as designed: the test's screen of 1280 x 1024 holds the window.
    const double windowed = 1.0;
    QCOMPARE(rig.window.scale(), windowed);
    auto* number = rig.window.findChild<QLabel*>(QStringLiteral("标签1"));
    // Keys go to the QWindow rather than to one widget, so Qt routes them by shortcut and focus as
    // it does for real ones.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_F11);
    QTRY_VERIFY(rig.window.isFullScreen());
    const QSize screen = rig.window.size();
    // The tighter direction decides. On a 1280 x 1024 screen that is min(1.25, 1.28) = 1.25: the
    // layout fills the width, and the number's font grows from 160 to 200 pixels.
    const double scale = std::min(screen.width() / 1024.0, screen.height() / 800.0);
    QTRY_COMPARE(rig.window.scale(), scale);
    QCOMPARE(number->font().pixelSize(), nearest(160 * scale));
    // Centred.
    auto* banner = rig.window.findChild<QWidget*>(QStringLiteral("分组框2"));
    // Twice the left margin plus the width equals the screen's width only if the right margin is
    // as large as the left one. The banner serves because it spans the whole design width.
    QCOMPARE(banner->geometry().left() * 2 + banner->width(), screen.width());
    // The draw goes on in full screen.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_PageDown);
    QCOMPARE(rig.window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(), QStringLiteral("正在滚动"));
    // Escape leaves it, and the window is as it was again.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!rig.window.isFullScreen());
    // Compared without retrying: scale, geometry and font must already be restored when
    // isFullScreen() turns false.
    QCOMPARE(rig.window.scale(), windowed);
    QCOMPARE(number->geometry(), QRect(536, 328, 440, 180));
    QCOMPARE(number->font().pixelSize(), nearest(160 * windowed));
    // Alt+Enter too.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(rig.window.isFullScreen());
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!rig.window.isFullScreen());
}

// The expected scale is the smaller of width / 1024 and height / 800, but at most 1: 1280 x 1024
// would allow 1.25 and still gets 1. For 800 x 600 the ratios are 0.78 and 0.75, so 0.75 is used.
void TestScale::fitsTheScreen_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("scale");
    QTest::newRow("1920 x 1040: as designed") << QSize(1920, 1040) << 1.0;
    QTest::newRow("1280 x 1024: as designed") << QSize(1280, 1024) << 1.0;
    QTest::newRow("1024 x 800 exactly") << QSize(1024, 800) << 1.0;
    QTest::newRow("1366 x 728") << QSize(1366, 728) << 728.0 / 800;
    QTest::newRow("1280 x 680") << QSize(1280, 680) << 680.0 / 800;
    QTest::newRow("1024 x 728") << QSize(1024, 728) << 728.0 / 800;
    QTest::newRow("800 x 600") << QSize(800, 600) << 600.0 / 800;
}

void TestScale::fitsTheScreen() {
    QFETCH(QSize, available);
    QFETCH(double, scale);
    // QCOMPARE allows doubles a tiny relative difference, so the order of the divisions inside
    // does not matter.
    QCOMPARE(ui::MainWindow::windowedScale(available), scale);
    // boundedTo() takes the smaller width and the smaller height, so the size comes back unchanged
    // only if it fits both ways. 1366 x 728 gives 932 x 728.
    QVERIFY(QSize(nearest(1024 * scale), nearest(800 * scale)).boundedTo(available) ==
            QSize(nearest(1024 * scale), nearest(800 * scale)));
}

QTEST_MAIN(TestScale)
#include "tst_scale.moc"
