#pragma once

#include <QDateTime>
#include <QString>

namespace draw {

// One stop of the draw, as it happened.
struct Stop {
    int position = 0;      // 1-based position in the schedule
    QString prize;         // the prize drawn there; at the closing stop, the closing entry
    QString number;        // the number the display froze on, which left the pool
    bool closing = false;  // the stop that ends the event: its number wins nothing
    QDateTime at = {};     // when it was recorded; unknown for stops of journals from before times were kept

    bool operator==(const Stop&) const = default;
};

}  // namespace draw
