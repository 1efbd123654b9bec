#pragma once

#include <memory>

namespace ui {

class MainWindow;

// The program's life: fonts, the window with its creation handler, the message loop, the end.
class Program {
public:
    Program();  // needs a QApplication
    ~Program();

    MainWindow& window() { return *m_window; }

    // Shows the window and runs the message loop; the exit status is the loop's.
    int run();

private:
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace ui
