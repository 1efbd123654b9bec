#pragma once

#include "draw/stop.h"

#include <QList>
#include <variant>

namespace records {

// The operator emptied the list of winners on the screen; the record keeps what it took off.
struct Cleared {
    bool operator==(const Cleared&) const = default;
};

// What the record of an event is made of, in the order it happened.
using Entry = std::variant<draw::Stop, Cleared>;

// The stops of a record, in order.
inline QList<draw::Stop> stopsOf(const QList<Entry>& entries) {
    QList<draw::Stop> stops;
    for (const Entry& entry : entries)
        if (const auto* stop = std::get_if<draw::Stop>(&entry)) stops << *stop;
    return stops;
}

}  // namespace records
