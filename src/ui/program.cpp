#include "program.h"

#include "fonts.h"
#include "mainwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

Program::Program() {
    // The program speaks Simplified Chinese whatever the system's language: Qt's own buttons and dialogs too.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    installFontSubstitutes();
    m_window = std::make_unique<MainWindow>();
    QObject::connect(m_window.get(), &MainWindow::exitRequested, qApp, [] { QCoreApplication::exit(0); });
}

Program::~Program() = default;

int Program::run() {
    m_window->show();
    return QApplication::exec();
}

}  // namespace ui
