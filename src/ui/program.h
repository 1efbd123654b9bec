#pragma once

#include <QString>
#include <memory>

namespace ui {

class MainWindow;

// The program's life: fonts, the window with its creation handler, the journal, the message loop, the end.
class Program {
public:
    static inline const QString kAlreadyRunning =
        QStringLiteral("抽奖程序已经在运行。\r\n同时运行两个会从同一批号码里抽两次，这一个将关闭。");

    Program();  // needs a QApplication
    ~Program();

    MainWindow& window() { return *m_window; }

    // Shows the window, opens the journal in the user's data folder and runs the message loop; the exit
    // status is the loop's. A second copy of the program says so and ends with status 1.
    int run();

private:
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace ui
