#include "draw/eventfile.h"
#include "platform/console.h"
#include "platform/fontconfiguration.h"
#include "platform/sessionbus.h"
#include "session/verification.h"
#include "ui/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// prize-draw --check EVENT.toml: what the event would draw, or what is wrong with it, without a window (the
// day before the party, or in a script). Status 0 when the event can be drawn, 2 when it cannot.
int checkEvent(int argc, char* argv[]) {
    platform::useParentConsole();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("check"), QStringLiteral("Check an event file without opening the window.")});
    parser.addPositionalArgument(QStringLiteral("event"), QStringLiteral("The event file."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (files.size() != 1) {
        err << QStringLiteral("用法：prize-draw --check 活动文件.draw.toml") << Qt::endl;
        return 2;
    }
    auto loaded = draw::loadEventFile(files.first());
    if (const auto* error = std::get_if<draw::EventFileError>(&loaded)) {
        err << QStringLiteral("活动文件有误：") << Qt::endl << error->message() << Qt::endl;
        return 2;
    }
    const auto& event = std::get<draw::Event>(loaded);
    out << QStringLiteral("活动文件：") << QDir::toNativeSeparators(files.first()) << Qt::endl;
    out << QStringLiteral("组织：") << event.organisation << Qt::endl;
    qsizetype named = 0;
    for (qsizetype i = 0; i < event.participants.size(); ++i) named += !event.participants.name(i).isEmpty();
    out << QStringLiteral("参与者：%1 人，其中 %2 人有姓名").arg(event.participants.size()).arg(named)
        << Qt::endl;
    out << QStringLiteral("奖项，按抽奖的顺序：") << Qt::endl;
    int winners = 0;
    for (const draw::Prize& prize : event.prizes) {
        out << QStringLiteral("  %1 %2 名").arg(prize.name).arg(prize.count)
            << (prize.perStop > 1 ? QStringLiteral("，一次抽 %1 位").arg(prize.perStop) : QString())
            << Qt::endl;
        winners += prize.count;
    }
    out << QStringLiteral("共 %1 位获奖者。").arg(winners) << Qt::endl;
    if (!event.warnings.isEmpty()) {
        // Unattended, nobody can confirm what is probably a mistake: it is one until the file is mended.
        out << QStringLiteral("要先确认的地方：") << Qt::endl;
        for (const QString& warning : event.warnings) out << QStringLiteral("  ") << warning << Qt::endl;
        return 2;
    }
    out << QStringLiteral("可以抽奖。") << Qt::endl;
    return 0;
}

// prize-draw --verify EVENT.toml RESULTS: whether every winner of a checkable draw's results follows from its
// revealed seed, the audience's digits and the event file. Status 0 when it does, 2 when not.
int verifyDraw(int argc, char* argv[]) {
    platform::useParentConsole();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("verify"), QStringLiteral("Check the results of a checkable draw.")});
    parser.addPositionalArgument(QStringLiteral("event"), QStringLiteral("The event file."));
    parser.addPositionalArgument(QStringLiteral("results"), QStringLiteral("The results, .csv or .xlsx."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (files.size() != 2) {
        err << QStringLiteral("用法：prize-draw --verify 活动文件.draw.toml 结果文件.csv") << Qt::endl;
        return 2;
    }
    auto loaded = draw::loadEventFile(files.at(0));
    if (const auto* error = std::get_if<draw::EventFileError>(&loaded)) {
        err << QStringLiteral("活动文件有误：") << Qt::endl << error->message() << Qt::endl;
        return 2;
    }
    const session::Verification verification =
        session::verifyResults(std::get<draw::Event>(loaded), files.at(1));
    (verification.holds ? out : err) << verification.said << Qt::endl;
    return verification.holds ? 0 : 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Checking an event, or a draw's results, opens no window, and needs no display.
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--check") return checkEvent(argc, argv);
        if (QByteArrayView(argv[i]) == "--verify") return verifyDraw(argc, argv);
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
