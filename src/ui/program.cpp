#include "program.h"

#include "fonts.h"
#include "mainwindow.h"

#include <QApplication>

namespace ui {

Program::Program()
{
    installFontSubstitutes();
    m_window = std::make_unique<MainWindow>();
    QObject::connect(m_window.get(), &MainWindow::exitRequested, qApp, [] { QCoreApplication::exit(0); });
}

Program::~Program() = default;

int Program::run()
{
    m_window->show();
    QApplication::exec();
    return 0;
}

}  // namespace ui
