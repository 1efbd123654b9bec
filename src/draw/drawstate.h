#pragma once

#include <QList>
#include <QString>

namespace draw {

// What the draw keeps between ticks and clicks. Positions and poolIndex are 1-based, as the operator counts;
// the containers themselves are 0-based.
struct DrawState {
    int drawPosition = 1;  // position of the prize now being drawn; one past the closing entry at the end
    QList<qint32> pool;    // the participants still in play, by their places in the event's, in its order
    int poolIndex = 0;     // index into pool picked by the last tick; 0 before any
    QString rolledNumber;  // the number at poolIndex, as the last tick showed it

    bool operator==(const DrawState&) const = default;
};

// Takes the element at a 1-based index out of the pool; an index outside it changes nothing.
void removeOneBased(QList<qint32>& pool, int index);

}  // namespace draw
