#pragma once

#include "draw/event.h"

#include <QString>
#include <memory>

namespace platform {
class ScreenAwake;
}

namespace ui {

class MainWindow;

// The program's life: fonts, the window with its creation handler, the journal, the message loop, the end.
class Program {
public:
    static inline const QString kAlreadyRunning =
        QStringLiteral("抽奖程序已经在运行。\r\n同时运行两个会从同一批号码里抽两次，这一个将关闭。");
    static inline const QString kEventFileFailed = QStringLiteral("活动文件有误，抽奖没有开始：\r\n%1");

    explicit Program(draw::Event event = draw::Event::builtIn());  // needs a QApplication
    ~Program();

    MainWindow& window() { return *m_window; }

    // Opens in full screen instead of the window, as on a projector.
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

    // Says what is wrong with an event file, in a message box and on standard error.
    static void reportEventFileError(const QString& message);

    // Shows the window, opens the journal in the user's data folder and runs the message loop; the exit
    // status is the loop's. A second copy of the program says so and ends with status 1.
    int run();

private:
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<platform::ScreenAwake> m_awake;
    bool m_fullScreen = false;
};

}  // namespace ui
