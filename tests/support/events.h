#pragma once

#include "draw/event.h"

#include <QHash>
#include <QStringList>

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
