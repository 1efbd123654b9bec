// The window on the screens of a hall and of a small laptop, as a person sees them (Xvfb of that size):
// every control on the screen, and the big number drawn sharp at projector scale.

#include "platform/diskfilesystem.h"
#include "rigs.h"
#include "scripteddialogs.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
struct Rig : WindowRig<> {
    Rig() : WindowRig(8) {}
};
}  // namespace

class TestBigScreen : public QObject {
    Q_OBJECT
private slots:
    void everyControlOnTheScreen();
    void numberSharpInFullScreen();

private:
    QImage grabScreen() const {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
};

void TestBigScreen::everyControlOnTheScreen() {
    Rig rig;
    ui::MainWindow& window = rig.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char* name :
         {"按钮1", "保存所有记录", "清空所有记录", "退出", "列表框1", "标签1", "奖", "标签8"}) {
        auto* control = window.findChild<QWidget*>(QString::fromUtf8(name));
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(screen.contains(onScreen), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
                                                           .arg(QString::fromUtf8(name))
                                                           .arg(onScreen.x())
                                                           .arg(onScreen.y())
                                                           .arg(onScreen.width())
                                                           .arg(onScreen.height())
                                                           .arg(screen.width())
                                                           .arg(screen.height())));
    }
    QCOMPARE(window.scale(), ui::MainWindow::windowedScale(screen.size()));
}

void TestBigScreen::numberSharpInFullScreen() {
    Rig rig;
    ui::MainWindow& window = rig.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.toggleFullScreen();
    QTRY_VERIFY(window.isFullScreen());
    QTRY_COMPARE(window.size(), QGuiApplication::primaryScreen()->size());
    auto* number = window.findChild<QLabel*>(QStringLiteral("标签1"));
    const QRect area(number->mapToGlobal(QPoint(0, 0)), number->size());
    // Until the X server shows the number drawn at its full-screen place and size: red in it, and the same
    // twice running.
    QImage image = grabScreen();
    const auto settled = [&] {
        QImage now = grabScreen();
        const QImage there = now.copy(area);
        const bool same = there == image.copy(area);
        image = std::move(now);
        for (int y = 0; y < there.height(); ++y)
            for (int x = 0; x < there.width(); ++x)
                if (qRed(there.pixel(x, y)) > 200 && qGreen(there.pixel(x, y)) < 60) return same;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
    // Red ink, and the pixels between red and the background: text drawn at its size has a thin rim of
    // them, a picture stretched to the size a wide blur.
    int red = 0, between = 0;
    QRect inked;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) {
                ++red;
                inked = inked.united(QRect(x, y, 1, 1));
            } else if (qRed(c) > 200 && qGreen(c) < 200) {
                ++between;
            }
        }
    }
    const double scale = window.scale();
    QVERIFY2(inked.height() > 100 * scale, qPrintable(QString::number(inked.height())));  // "0000", scaled
    QVERIFY2(std::abs(inked.center().x() - area.center().x()) <= 3 * scale, "the number is not centred");
    QVERIFY2(between < red / 8,
             qPrintable(QStringLiteral("%1 edge pixels for %2 inked").arg(between).arg(red)));
}

QTEST_MAIN(TestBigScreen)
#include "tst_bigscreen.moc"
