// The window on a real X server, as a person sees it: the pixels of its landmarks, and the fonts drawn.

#include "fixedseedrandom.h"
#include "platform/diskfilesystem.h"
#include "scripteddialogs.h"
#include "ui/fonts.h"
#include "ui/mainwindow.h"
#include "ui/rollinglabel.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance, silver 0xC0 (192)
// accepts 184 to 200 in each channel.
bool near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The limits keep only nearly solid red. White fails on green and blue, and so does an antialiased
// edge such as (255,128,128), so boxes and counts built on this measure the body of a glyph, not
// its soft rim.
bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90;
}

// The bounding box of the red pixels within area.
QRect redBox(const QImage& image, QRect area) {
    // Starts null: united() with a null rectangle returns the other one, so the first red pixel
    // becomes the box. With no red at all it stays invalid, which callers can test with isValid().
    QRect box;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. A height of
    // 180 from row 328 ends at row 507. The area must lie within the image, since pixel() has no
    // meaningful value outside it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isRed(image.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

}  // namespace

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around every data row as well as every plain test, so each of
    // the eight landmark rows gets a window of its own.
    void init();
    void cleanup();
    void landmarks_data();
    void landmarks();
    void numberCentred();
    void fullScreenWithoutAWindowManager();
    void fontsAreSimplifiedChinese_data();
    void fontsAreSimplifiedChinese();
    void digitsDrawnLikeAPlainLabel();
    void winnersAreAnnounced();

private:
    QImage screen() const;

    // The window is given raw pointers to the three services, so they must outlive it. It is
    // declared last and therefore destroyed first.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<platform::DiskFileSystem> m_files;
    std::unique_ptr<FixedSeedRandom> m_random;
    std::unique_ptr<ui::MainWindow> m_window;
};

// A failure here makes Qt Test skip the other tests. Without an X server there would be no real
// screen to grab pixels from.
void TestScreen::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "this test wants a real X server");
}

void TestScreen::init() {
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_files = std::make_unique<platform::DiskFileSystem>();
    m_random = std::make_unique<FixedSeedRandom>(5);
    m_window = std::make_unique<ui::MainWindow>(
        ui::MainWindow::Services{m_dialogs.get(), m_files.get(), m_random.get()});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Until the X server has finished drawing it: the window's pixels the same twice running.
    const auto shown = [this] {
        const QRect frame(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
        return m_window->screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .toImage();
    };
    QImage last = shown();
    // Each call compares a new grab with the previous one and then keeps the new one. For grabs A,
    // B, B the first call fails and the second succeeds. The retry macro runs the event loop
    // between calls, so painting can go on.
    const auto settled = [&] {
        QImage now = shown();
        const bool same = now == last;
        last = std::move(now);
        return same;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
}

void TestScreen::cleanup() {
    // The window goes before its services. The next init() replaces those, which would leave a
    // window still alive with dangling pointers.
    m_window.reset();
}

QImage TestScreen::screen() const {
    // Grabbing starts at the window's own origin, so a point in the image has the same coordinates
    // as in the window. The origin is read afresh on each call because going full screen moves the
    // window.
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), m_window->width(), m_window->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void TestScreen::landmarks_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QColor>("colour");
    // The three points on the rule lie at different heights, so it has to be blue at rows 113, 114
    // and 116, each at its own column.
    QTest::newRow("blue rule, left") << QPoint(4, 114) << QColor(0x0000FF);
    QTest::newRow("blue rule, middle") << QPoint(512, 113) << QColor(0x0000FF);
    QTest::newRow("blue rule, right") << QPoint(1020, 116) << QColor(0x0000FF);
    QTest::newRow("silver banner between title and school") << QPoint(462, 20) << QColor(0xC0C0C0);
    QTest::newRow("silver banner right of the school") << QPoint(910, 30) << QColor(0xC0C0C0);
    QTest::newRow("silver behind the title text") << QPoint(140, 100) << QColor(0xC0C0C0);
    QTest::newRow("list box inside, white") << QPoint(250, 460) << QColor(0xFFFFFF);
    QTest::newRow("list box, white to its edge") << QPoint(12, 165) << QColor(0xFFFFFF);
}

void TestScreen::landmarks() {
    QFETCH(QPoint, where);
    QFETCH(QColor, colour);
    const QImage image = screen();
    const QColor seen = image.pixelColor(where);
    QVERIFY2(near(seen, colour),
             qPrintable(QStringLiteral("saw %1 at %2,%3").arg(seen.name()).arg(where.x()).arg(where.y())));
}

void TestScreen::fullScreenWithoutAWindowManager() {
    // A kiosk: no window manager takes the window to full screen, so it takes the screen itself, and gives
    // it back.
    const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
    // Taken before the first toggle, as the geometry that the second one must bring back.
    const QRect windowed = m_window->geometry();
    m_window->toggleFullScreen();
    QTRY_COMPARE(m_window->geometry(), screenArea);
    // Geometry alone could be right before anything is painted. A pixel near the far corner in the
    // window's background colour shows that the painting reached there too.
    QTRY_COMPARE(screen().pixelColor(screenArea.width() - 2, screenArea.height() - 2),
                 m_window->palette().color(QPalette::Window));
    m_window->toggleFullScreen();
    QTRY_COMPARE(m_window->geometry(), windowed);
}

void TestScreen::numberCentred() {
    const QImage image = screen();
    // In window coordinates: columns 536 to 975, so the centre is 755 and the digits' centre may
    // fall from 752 to 758.
    const QRect label(536, 328, 440, 180);
    const QRect red = redBox(image, label);
    QVERIFY(red.isValid());
    // "0000": four digits wide, most of the label's height, centred across it.
    QVERIFY2(red.width() > 250 && red.height() > 90,
             qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
    QVERIFY2(std::abs(red.center().x() - label.center().x()) <= 3,
             qPrintable(QString::number(red.center().x())));
    // Strict on both sides: red on the label's first or last row would mean that digits may be cut
    // off.
    QVERIFY(red.top() > label.top() && red.bottom() < label.bottom());
    // Nothing red spills out of the label.
    QCOMPARE(redBox(image, QRect(480, 300, 544, 240)), red);
}

void TestScreen::fontsAreSimplifiedChinese_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family");
    QTest::newRow("微软雅黑 on 标签5") << "标签5" << ui::kSansFamily;
    QTest::newRow("宋体 on 退出") << "退出" << ui::kSerifFamily;
    QTest::newRow("迷你简中倩 on 奖") << "奖" << ui::kSerifFamily;
    QTest::newRow("迷你简中特广告 on 标签9") << "标签9" << ui::kSansFamily;
    QTest::newRow("default font on 标签2") << "标签2" << ui::kSansFamily;
}

void TestScreen::fontsAreSimplifiedChinese() {
    QFETCH(QString, control);
    QFETCH(QString, family);
    auto* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget);
    // QFontInfo reports the font actually matched, while font().family() only repeats the one
    // asked for.
    QCOMPARE(QFontInfo(widget->font()).family(), family);
    // pixelSize() is -1 for a font sized in points, which leaves nothing to compare.
    if (widget->font().pixelSize() > 0)
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), widget->font().pixelSize());
}

void TestScreen::digitsDrawnLikeAPlainLabel() {
    // The number label draws its digits from pixmaps; they must look as a plain label draws them.
    auto* number = m_window->findChild<RollingLabel*>(QStringLiteral("标签1"));
    // Never shown, since grab() renders it anyway. Font, palette, alignment and size are copied so
    // that only the way of drawing can differ.
    QLabel plain;
    plain.setFont(number->font());
    plain.setPalette(number->palette());
    plain.setAlignment(number->alignment());
    plain.resize(number->size());
    for (const QString& text : {QStringLiteral("6481"), QStringLiteral("1109"), QStringLiteral("0000")}) {
        number->showNumber(text);
        plain.setText(text);
        const QImage a = number->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage b = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Must hold before the loop, which reads both images at the same coordinates.
        QCOMPARE(a.size(), b.size());
        // At tolerance 160, pure red against white counts, being 255 apart in green, while a
        // half-tone against white, about 128 apart, does not.
        int differ = 0;
        int inked = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                // Antialiased edges may shift by a fraction of a pixel; a glyph out of place differs fully.
                differ += !near(a.pixelColor(x, y), b.pixelColor(x, y), 160);
                inked += isRed(b.pixel(x, y));
            }
        }
        // Two blank images would agree perfectly, so the reference must hold a real amount of red.
        QVERIFY(inked > 5000);
        const QRect boxA = redBox(a, a.rect());
        const QRect boxB = redBox(b, b.rect());
        for (auto edge : {&QRect::left, &QRect::top, &QRect::right, &QRect::bottom})
            QVERIFY2(std::abs((boxA.*edge)() - (boxB.*edge)()) <= 1, qPrintable(text));
        // Fewer than one pixel in fifty of the inked count: with 5001 inked the limit is 100, so
        // 99 may differ.
        QVERIFY2(differ < inked / 50,
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels differ").arg(text).arg(differ).arg(inked)));
    }
}

void TestScreen::winnersAreAnnounced() {
    // What a screen reader reads of the big number is what is painted, and the new line of the list is the
    // winner that the number froze on.
    ui::MainWindow& window = *m_window;
    auto* number = window.findChild<QLabel*>(QStringLiteral("标签1"));
    auto* list = window.findChild<QListView*>(QStringLiteral("列表框1"));
    auto* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    // The first click starts the draw and the second, after the loop, stops it. In between the
    // test calls tick() itself, so the number advances without waiting on a timer.
    drawButton->click();
    for (int i = 0; i < 50; ++i) {
        window.tick();
        QCoreApplication::processEvents();
        QCOMPARE(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Name), number->text());
    }
    drawButton->click();
    const QString winner = number->text();
    QCOMPARE(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Name), winner);
    // Children count from 0, so this is the list's second line, and it is null if the list has
    // only one.
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(list)->child(1);
    QVERIFY(line);
    QCOMPARE(line->text(QAccessible::Name), winner);
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
