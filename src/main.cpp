#include "draw/eventfile.h"
#include "platform/console.h"
#include "platform/fontconfiguration.h"
#include "platform/sessionbus.h"
#include "session/reports.h"
#include "ui/program.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// What a report says, where it is to be read, and its status.
int told(const session::Report& report) {
    if (!report.out.isEmpty()) platform::writeOut(report.out);
    if (!report.error.isEmpty()) platform::writeError(report.error);
    return report.status;
}

// prize-draw --check EVENT.toml, and prize-draw --verify EVENT.toml RESULTS: a report without a window, which
// needs no display. Status 0 when all is well, 2 when not.
int report(int argc, char* argv[], bool verify) {
    platform::useParentConsole();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("check"), QStringLiteral("Check an event file without opening the window.")});
    parser.addOption({QStringLiteral("verify"), QStringLiteral("Check the results of a checkable draw.")});
    parser.addPositionalArgument(QStringLiteral("event"), QStringLiteral("The event file."));
    if (verify)
        parser.addPositionalArgument(QStringLiteral("results"),
                                     QStringLiteral("The results, .csv or .xlsx."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() != (verify ? 2 : 1))
        return told({{},
                     verify ? QStringLiteral("用法：prize-draw --verify 活动文件.draw.toml 结果文件.csv\n")
                            : QStringLiteral("用法：prize-draw --check 活动文件.draw.toml\n"),
                     2});
    return told(verify ? session::verifyDrawFiles(files.at(0), files.at(1))
                       : session::checkEventFile(files.at(0)));
}

}  // namespace

int main(int argc, char* argv[]) {
    // Checking an event, or a draw's results, opens no window, and needs no display.
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--check") return report(argc, argv, false);
        if (QByteArrayView(argv[i]) == "--verify") return report(argc, argv, true);
    }
    platform::useOwnFontConfiguration();
    std::future<void> sessionBus = platform::connectSessionBus();
    QApplication app(argc, argv);
    sessionBus.wait();
    QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));  // names the folder of the journals

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("抽奖程序"));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("check"),
         QStringLiteral("Check an event file and say what it would draw, without opening the window.")});
    parser.addOption(
        {QStringLiteral("verify"),
         QStringLiteral("Check that a checkable draw's results (EVENT.toml RESULTS.csv) follow from "
                        "its seed, without opening the window.")});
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
        if (!ui::Program::confirmWarnings(event)) return 2;
    }
    ui::Program program(std::move(event));
    program.setFullScreen(parser.isSet(fullScreen));
    return program.run();
}
