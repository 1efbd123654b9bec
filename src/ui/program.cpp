#include "program.h"

#include "mainwindow.h"
#include "platform/qtdialogs.h"
#include "platform/screenawake.h"
#include "records/journalfolder.h"

#include <QApplication>
#include <QLockFile>
#include <cstdio>

namespace ui {

Program::Program(draw::Event event) : m_journals(records::JournalFolder::standardPath()) {
    // Locking the journal folder syncs the lock file to the disk, which takes milliseconds the window's build
    // need not wait for.
    m_lock = std::async(std::launch::async,
                        [folder = m_journals] { return records::JournalFolder(folder).lock(); });
    m_window = std::make_unique<MainWindow>(MainWindow::Services{}, std::move(event));
    QObject::connect(m_window.get(), &MainWindow::exitRequested, qApp, [] { QCoreApplication::exit(0); });
}

Program::~Program() = default;

void Program::reportEventFileError(const QString& message) {
    const QString text = kEventFileFailed.arg(message);
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    platform::QtDialogs(nullptr, MainWindow::kTitle).messageBox(text, platform::MessageCode::OkWarning);
}

bool Program::confirmWarnings(const draw::Event& event, platform::Dialogs* dialogs) {
    if (event.warnings.isEmpty()) return true;
    platform::QtDialogs own(nullptr, MainWindow::kTitle);
    const QString text = kConfirmWarnings.arg(event.warnings.join(QStringLiteral("\r\n")));
    return (dialogs ? *dialogs : own).messageBox(text, platform::MessageCode::YesNoQuestionNoDefault) ==
           platform::Answer::Yes;
}

int Program::run() {
    const std::unique_ptr<QLockFile> lock = m_lock.valid() ? m_lock.get() : nullptr;
    if (!lock) {
        platform::QtDialogs(nullptr, MainWindow::kTitle)
            .messageBox(kAlreadyRunning, platform::MessageCode::OkWarning);
        return 1;
    }
    // The projector stays lit between two prizes for as long as the program runs: asked once the first frame
    // is on the screen, as the session bus is a round trip away.
    QObject::connect(m_window.get(), &MainWindow::firstFrameShown, m_window.get(),
                     [this] { m_awake = std::make_unique<platform::ScreenAwake>(); });
    m_window->start(m_journals, m_fullScreen);
    return QApplication::exec();
}

}  // namespace ui
