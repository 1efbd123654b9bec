// The window under a real window manager (openbox on Xvfb): its outer frame is the design's 1024 x 800
// whenever the manager's frame arrives, and again after full screen.

#include "fixedseedrandom.h"
#include "platform/diskfilesystem.h"
#include "scripteddialogs.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QTest>

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void outerFrameIsTheDesign();
};

void TestFrame::outerFrameIsTheDesign() {
    ScriptedDialogs dialogs;
    platform::DiskFileSystem files;
    FixedSeedRandom random(2);
    ui::MainWindow window({&dialogs, &files, &random});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The manager's frame arrives after the window is up.
    QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry().size() != window.size(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().size(), QSize(1024, 800), 5000);
    QVERIFY(window.size().height() < 800);  // the client area is what remains

    window.toggleFullScreen();
    QTRY_VERIFY(window.isFullScreen());
    window.toggleFullScreen();
    QTRY_VERIFY(!window.isFullScreen());
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().size(), QSize(1024, 800), 5000);
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
