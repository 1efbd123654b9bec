#include "draw/eventfile.h"
#include "platform/console.h"
#include "platform/fontconfiguration.h"
#include "platform/sessionbus.h"
#include "session/reports.h"
#include "ui/eventeditor.h"
#include "ui/fonts.h"
#include "ui/program.h"
#include "ui/stagelayout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

// What a report says, where it is to be read, and its status.
int told(const session::Report& report) {
    if (!report.out.isEmpty()) platform::writeOut(report.out);
    if (!report.error.isEmpty()) platform::writeError(report.error);
    return report.status;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("抽奖程序"));
    parser.addHelpOption();
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Check an event file and say what it would draw, without opening the window."));
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        QStringLiteral("Check that a checkable draw's results (EVENT.toml RESULTS.csv) "
                       "follow from its seed, without opening the window."));
    const QCommandLineOption fullScreen(
        QStringLiteral("full-screen"),
        QStringLiteral("Open in full screen, as on a projector (F11 leaves it)."));
    const QCommandLineOption newEvent(
        QStringLiteral("new"), QStringLiteral("Prepare a new event in the event editor (抽奖活动设置)."));
    const QCommandLineOption edit(QStringLiteral("edit"),
                                  QStringLiteral("Change an event file in the event editor."));
    parser.addOptions({check, verify, fullScreen, newEvent, edit});
    parser.addPositionalArgument(QStringLiteral("event"),
                                 QStringLiteral("An event file (TOML); without one, the built-in event."),
                                 QStringLiteral("[EVENT.toml [RESULTS]]"));
    // Read before the application is made: checking an event, or a draw's results, opens no window and needs
    // no display.
    parser.parse(platform::arguments(argc, argv));
    if (parser.isSet(check) || parser.isSet(verify)) {
        platform::useParentConsole();
        const bool verifying = parser.isSet(verify);
#ifndef Q_OS_WIN
        // A check measures the stage's texts in the program's fonts: on no display where there is none, and
        // in a console with no runtime folder of the user's (ssh, cron), in a private one of its own, which
        // Qt would otherwise make under /tmp and warn of.
        std::optional<QTemporaryDir> runtime;
        if (!verifying && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!verifying && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.emplace().isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
#endif
        const std::unique_ptr<QCoreApplication> app = verifying
                                                          ? std::make_unique<QCoreApplication>(argc, argv)
                                                          : std::make_unique<QApplication>(argc, argv);
        parser.process(*app);  // says what is wrong with the rest, as for the window
        const QStringList files = parser.positionalArguments();
        if (files.size() != (verifying ? 2 : 1))
            return told({{},
                         verifying
                             ? QStringLiteral("用法：prize-draw --verify 活动文件.draw.toml 结果文件.csv\n")
                             : QStringLiteral("用法：prize-draw --check 活动文件.draw.toml\n"),
                         2});
        if (verifying) return told(session::verifyDrawFiles(files.at(0), files.at(1)));
        return told(session::checkEventFile(files.at(0), [](const draw::Event& event) {
            return event.stage ? ui::stageReadability(event) : QStringList();
        }));
    }

    platform::useOwnFontConfiguration();
    std::future<void> sessionBus = platform::connectSessionBus();
    QApplication app(argc, argv);
    sessionBus.wait();
    QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));  // names the folder of the journals
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) parser.showHelp(2);
    QString eventFile = files.value(0);

    // The event editor: for a new event, an event file to change, or a staff list given as the event (a
    // spreadsheet dropped on the program). 开始抽奖 there draws the event it saved.
    if (parser.isSet(newEvent) || parser.isSet(edit) || ui::EventEditor::isStaffList(eventFile)) {
        ui::installFonts();
        ui::EventEditor editor;
        if (parser.isSet(edit) && !eventFile.isEmpty() && !editor.openEvent(eventFile)) return 2;
        if (!parser.isSet(edit) && !eventFile.isEmpty()) editor.useStaffList(eventFile);
        eventFile.clear();
        QObject::connect(&editor, &ui::EventEditor::startRequested, &editor, [&](const QString& saved) {
            eventFile = saved;
            editor.close();
        });
        editor.show();
        app.exec();
        if (eventFile.isEmpty()) return 0;
    }

    draw::Event event = draw::Event::builtIn();
    if (!eventFile.isEmpty()) {
        auto loaded = draw::loadEventFile(eventFile);
        if (const auto* error = std::get_if<draw::EventFileError>(&loaded)) {
            ui::Program::reportEventFileError(error->message());
            return 2;
        }
        event = std::get<draw::Event>(std::move(loaded));
        if (!ui::Program::confirmWarnings(event)) return 2;
    }
    ui::Program program(std::move(event));
    program.setFullScreen(parser.isSet(fullScreen));
    return program.run();
}
