#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <variant>

namespace draw {

// One stop of the draw, as it happened.
struct Stop {
    int position = 0;      // 1-based position in the schedule
    QString prize;         // the prize drawn there; at the closing stop, the closing entry
    QString number;        // the number the display froze on, which left the pool
    bool closing = false;  // the stop that ends the event: its number wins nothing
    QDateTime at = {};     // when it was recorded; unknown for stops of journals from before times were kept
    int together = 1;      // the winners the stop drew at once, this one among them (a prize's per_stop)

    bool operator==(const Stop&) const = default;
};

// The winners of one stop of a prize that draws several at once, at consecutive positions in the order drawn.
struct Stops {
    QList<Stop> winners;

    bool operator==(const Stops&) const = default;
};

// A winner of the last stop was not there to take the prize: voided, out of the pool for good, and the same
// position drawn again.
struct Voided {
    int position = 0;
    QString number;
    QDateTime at = {};

    bool operator==(const Voided&) const = default;
};

// What the draw did, in order: the stops and the voids, as a journal gives them back.
using Drawn = std::variant<Stop, Voided>;

}  // namespace draw
