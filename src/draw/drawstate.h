#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace draw {

// What the draw keeps between handlers. Indices into prizeSchedule and numberPool are 1-based, as the
// operator counts positions; the containers themselves are 0-based.
struct DrawState {
    QStringList prizeSchedule;  // the prize of each draw position
    int drawPosition = 0;       // position of the prize now being drawn; 61 once the event is over
    QList<int> numberPool;      // the participants' numbers still in play
    int poolIndex = 0;          // index into numberPool picked by the last tick
    int rolledNumber = 0;       // the number at poolIndex, as the last tick showed it
    QString drawHeading;        // the last heading line the draw step recorded

    // The start values of an event: the whole schedule, position 1, every number in its stored order.
    static DrawState loaded();
};

}  // namespace draw
