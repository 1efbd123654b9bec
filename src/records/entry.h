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
using Entry = std::variant<draw::Stop, Cleared, draw::Voided>;

// The stops and voids of a record, in order: what the draw replays.
inline QList<draw::Drawn> drawnOf(const QList<Entry>& entries) {
    QList<draw::Drawn> drawn;
    for (const Entry& entry : entries) {
        if (const auto* stop = std::get_if<draw::Stop>(&entry)) drawn << *stop;
        if (const auto* voided = std::get_if<draw::Voided>(&entry)) drawn << *voided;
    }
    return drawn;
}

// The stops of a record whose winners took their prize (not voided as absent), in order.
inline QList<draw::Stop> winnersOf(const QList<Entry>& entries) {
    QList<draw::Stop> winners;
    for (const Entry& entry : entries) {
        if (const auto* stop = std::get_if<draw::Stop>(&entry); stop && !stop->closing) winners << *stop;
        if (const auto* voided = std::get_if<draw::Voided>(&entry)) {
            for (qsizetype i = winners.size() - 1; i >= 0; --i) {
                if (winners.at(i).number != voided->number) continue;
                winners.remove(i);
                break;
            }
        }
    }
    return winners;
}

}  // namespace records
