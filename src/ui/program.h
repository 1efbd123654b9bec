#pragma once

#include "draw/event.h"

#include <QString>
#include <future>
#include <memory>

class QLockFile;

namespace platform {
class Dialogs;
class ScreenAwake;
}  // namespace platform

namespace ui {

class MainWindow;

// The program's life: fonts, the window with its creation handler, the journal, the message loop, the end.
class Program {
public:
    static inline const QString kAlreadyRunning =
        QStringLiteral("抽奖程序已经在运行。\r\n同时运行两个会从同一批号码里抽两次，这一个将关闭。");
    static inline const QString kEventFileFailed = QStringLiteral("活动文件有误，抽奖没有开始：\r\n%1");
    static inline const QString kConfirmWarnings =
        QStringLiteral("参与者名单里有几处可能是错的：\r\n%1\r\n仍要用这份名单开始抽奖吗？");

    // Needs a QApplication. Tries the lock of the user's journal folder at once, while the window is built.
    explicit Program(draw::Event event = draw::Event::builtIn());
    ~Program();

    MainWindow& window() { return *m_window; }

    // Opens in full screen instead of the window, as on a projector.
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

    // Says what is wrong with an event file, in a message box and on standard error.
    static void reportEventFileError(const QString& message);

    // What in the event's participants is probably a mistake, put to the operator before anything is drawn:
    // true when there is nothing, or the operator answers Yes (No is the default).
    static bool confirmWarnings(const draw::Event& event, platform::Dialogs* dialogs = nullptr);

    // Opens the journal in the user's data folder, asks what it has to ask of it, shows the window and runs
    // the message loop; the exit status is the loop's. A second copy of the program says so and ends with
    // status 1.
    int run();

private:
    QString m_journals;                              // the folder of the journals
    std::future<std::unique_ptr<QLockFile>> m_lock;  // tried on a thread of its own while the window is built
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<platform::ScreenAwake> m_awake;
    bool m_fullScreen = false;
};

}  // namespace ui
