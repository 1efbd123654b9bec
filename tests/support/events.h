#pragma once

#include "draw/event.h"

#include <QHash>
#include <QStringList>
#include <set>

// What the tests read of an event, through what the program itself uses of it.

// The name at every position of the schedule, in order.
inline QStringList prizeSchedule(const draw::Event& event) {
    QStringList schedule;
    for (int position = 1; position <= event.closingPosition(); ++position)
        schedule << event.scheduleEntry(position);
    return schedule;
}

// Every staff number, in order.
inline QStringList numbersOf(const draw::Participants& participants) {
    QStringList numbers;
    participants.forEach(0, [&](QStringView number) { numbers << number.toString(); });
    return numbers;
}

// The event with names given by staff number (of those that have one), as a participants file gives them.
inline draw::Event withNames(draw::Event event, const QHash<QString, QString>& byNumber) {
    const draw::Participants& participants = event.participants;
    draw::Participants named = draw::Participants::withOtherCells(participants.otherCells());
    for (qsizetype i = 0; i < participants.size(); ++i) {
        QList<QStringView> cells;
        for (int j = 0; j < participants.otherCells(); ++j) cells << participants.otherCell(i, j);
        named.append(participants.number(i), byNumber.value(participants.number(i).toString()), cells);
    }
    event.participants = std::move(named);
    return event;
}

// The school's staff numbers, typed here a second time, and the prizes of its schedule.
inline const QStringList kNumbers{
    "6481", "8999", "5543", "9155", "6352", "8744", "4517", "5323", "2547", "2080", "8451", "2003", "3603",
    "3849", "1122", "1879", "6945", "6043", "4163", "5889", "1891", "5570", "5979", "4221", "6442", "5941",
    "7381", "9407", "9331", "5291", "1915", "1429", "8472", "4049", "5980", "7409", "2798", "7946", "5492",
    "4413", "1290", "4712", "4077", "4824", "5967", "3379", "7742", "5490", "4905", "6069", "9339", "5704",
    "7642", "9187", "1794", "5644", "5766", "6570", "1971", "9400", "6692", "6370", "6261", "7766", "7368",
    "5992", "3484", "8147", "5819", "9672", "7449", "5977", "9586", "6078", "1109", "7688", "6854", "9519",
    "3649", "9893", "9792", "9726", "2581", "7821", "1798", "3700", "6720", "7988", "4033", "1254", "3471",
    "2114", "8780", "1081", "9307", "6146", "3174", "3637", "6414", "9258"};
inline const std::set<QString> kTable(kNumbers.begin(), kNumbers.end());

inline QString prizeAt(int position) {
    if (position <= 20) return QStringLiteral("纪念奖");
    if (position <= 40) return QStringLiteral("四等奖");
    if (position <= 52) return QStringLiteral("三等奖");
    if (position <= 58) return QStringLiteral("二等奖");
    return position == 59 ? QStringLiteral("一等奖") : QStringLiteral("完");
}
