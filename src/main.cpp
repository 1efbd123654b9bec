#include "draw/eventfile.h"
#include "platform/fontconfiguration.h"
#include "platform/sessionbus.h"
#include "ui/program.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    platform::useOwnFontConfiguration();
    std::future<void> sessionBus = platform::connectSessionBus();
    QApplication app(argc, argv);
    sessionBus.wait();
    QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));  // names the folder of the journals

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("抽奖程序"));
    parser.addHelpOption();
    const QCommandLineOption fullScreen(
        QStringLiteral("full-screen"),
        QStringLiteral("Open in full screen, as on a projector (F11 leaves it)."));
    parser.addOption(fullScreen);
    parser.addPositionalArgument(QStringLiteral("event"),
                                 QStringLiteral("An event file (TOML); without one, the built-in event."),
                                 QStringLiteral("[EVENT.toml]"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) parser.showHelp(2);

    draw::Event event = draw::Event::builtIn();
    if (!files.isEmpty()) {
        auto loaded = draw::loadEventFile(files.first());
        if (const auto* error = std::get_if<draw::EventFileError>(&loaded)) {
            ui::Program::reportEventFileError(error->message());
            return 2;
        }
        event = std::get<draw::Event>(std::move(loaded));
    }
    ui::Program program(std::move(event));
    program.setFullScreen(parser.isSet(fullScreen));
    return program.run();
}
