#include "program.h"

#include "fonts.h"
#include "mainwindow.h"
#include "platform/qtdialogs.h"
#include "records/journalfolder.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLockFile>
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
    const records::JournalFolder journals(records::JournalFolder::standardPath());
    const auto lock = journals.lock();
    if (!lock) {
        platform::QtDialogs(nullptr, MainWindow::kTitle)
            .messageBox(kAlreadyRunning, platform::MessageCode::OkWarning);
        return 1;
    }
    m_window->show();
    m_window->openJournal(journals.path());
    return QApplication::exec();
}

}  // namespace ui
