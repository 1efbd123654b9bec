#include "draw/eventfile.h"
#include "ui/program.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));  // names the folder of the journals

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("抽奖程序"));
    parser.addHelpOption();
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
    return ui::Program(std::move(event)).run();
}
