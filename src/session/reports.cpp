/*
 * Builds the text and exit status of the two commands that run without a window. Both load the
 * event file first, and a load error ends either one with status 2 and its message in error alone.
 * The check then sums up the loaded event in out, while the verification passes on the verdict of
 * verifyResults, in out or error.
 */
#include "reports.h"

#include "draw/eventfile.h"
#include "verification.h"

#include <QDir>

namespace session {

Report checkEventFile(const QString& file, const std::function<QStringList(const draw::Event&)>& more) {
    auto loaded = draw::loadEventFile(file);
    if (const auto* error = std::get_if<draw::EventFileError>(&loaded))
        return {{}, QStringLiteral("活动文件有误：\n%1\n").arg(error->message()), 2};
    // The return above has dealt with the error alternative, so this std::get cannot throw.
    const auto& event = std::get<draw::Event>(loaded);
    QString out =
        QStringLiteral("活动文件：%1\n组织：%2\n").arg(QDir::toNativeSeparators(file), event.organisation);
    qsizetype named = 0;
    // Each test adds 0 or 1: three participants, one without a name, give 2.
    for (qsizetype i = 0; i < event.participants.size(); ++i) named += !event.participants.name(i).isEmpty();
    out += QStringLiteral("参与者：%1 人，其中 %2 人有姓名\n").arg(event.participants.size()).arg(named);
    // As they will be drawn: the staff numbers with their zeros, the names.
    const auto shown = [&event](qsizetype i) {
        const QString number = event.participants.number(i).toString(), name = event.nameOf(number);
        return name.isEmpty() ? number : number + QLatin1Char(' ') + name;
    };
    // With no participants, shown(0) and shown(-1) would index an empty list.
    if (!event.participants.isEmpty())
        out +=
            QStringLiteral("第一位：%1；最后一位：%2\n").arg(shown(0), shown(event.participants.size() - 1));
    out += QStringLiteral("奖项，按抽奖的顺序：\n");
    int winners = 0;
    for (const draw::Prize& prize : event.prizes) {
        out += QStringLiteral("  %1 %2 名").arg(prize.name).arg(prize.count);
        if (prize.perStop > 1) out += QStringLiteral("，一次抽 %1 位").arg(prize.perStop);
        out += QLatin1Char('\n');
        // Counts winners, not stops: 10 winners drawn 3 at a time add 10.
        winners += prize.count;
    }
    out += QStringLiteral("共 %1 位获奖者。\n").arg(winners);
    for (const QString& note : event.notes) out += note + QLatin1Char('\n');
    // The default is an empty function, and calling that would throw.
    if (more) {
        for (const QString& line : more(event)) out += line + QLatin1Char('\n');
    }
    if (!event.warnings.isEmpty()) {
        // Unattended, nobody can confirm what is probably a mistake: it is one until the file is mended.
        out += QStringLiteral("要先确认的地方：\n");
        for (const QString& warning : event.warnings) out += QStringLiteral("  %1\n").arg(warning);
        // The summary stays in out, so only the status tells a script that warnings remain.
        return {out, {}, 2};
    }
    return {out + QStringLiteral("可以抽奖。\n"), {}, 0};
}

Report verifyDrawFiles(const QString& eventFile, const QString& results) {
    auto loaded = draw::loadEventFile(eventFile);
    if (const auto* error = std::get_if<draw::EventFileError>(&loaded))
        return {{}, QStringLiteral("活动文件有误：\n%1\n").arg(error->message()), 2};
    const Verification verification = verifyResults(std::get<draw::Event>(loaded), results);
    if (verification.holds) return {verification.said + QLatin1Char('\n'), {}, 0};
    return {{}, verification.said + QLatin1Char('\n'), 2};
}

}  // namespace session
