#include "program.h"

#include "fonts.h"
#include "layout.h"
#include "mainwindow.h"
#include "platform/qtdialogs.h"
#include "platform/screenawake.h"
#include "records/journalfolder.h"

#include <QApplication>
#include <QLockFile>
#include <cstdio>

namespace ui {

Program::Program(draw::Event event) {
    beginDecodingPictures();
    installFonts();
    m_window = std::make_unique<MainWindow>(MainWindow::Platform{}, std::move(event));
    QObject::connect(m_window.get(), &MainWindow::exitRequested, qApp, [] { QCoreApplication::exit(0); });
}

Program::~Program() = default;

void Program::reportEventFileError(const QString& message) {
    const QString text = kEventFileFailed.arg(message);
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    platform::QtDialogs(nullptr, MainWindow::kTitle).messageBox(text, platform::MessageCode::OkWarning);
}

int Program::run() {
    const records::JournalFolder journals(records::JournalFolder::standardPath());
    const auto lock = journals.lock();
    if (!lock) {
        platform::QtDialogs(nullptr, MainWindow::kTitle)
            .messageBox(kAlreadyRunning, platform::MessageCode::OkWarning);
        return 1;
    }
    // The projector stays lit between two prizes for as long as the program runs.
    m_awake = std::make_unique<platform::ScreenAwake>();
    if (m_fullScreen)
        m_window->toggleFullScreen();
    else
        m_window->show();
    m_window->openJournal(journals.path());
    return QApplication::exec();
}

}  // namespace ui
