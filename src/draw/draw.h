#pragma once

#include "drawstate.h"
#include "event.h"
#include "stop.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>
#include <variant>

namespace platform {
class Random;
}

namespace draw {

// The prize draw as a state machine: a click starts a roll, every tick of the roll picks a number from the
// pool, the next click stops the roll on the last pick and takes it out of the pool. The stop at the closing
// entry ends the event.
//
// It knows nothing of the screen: each call says what happened, and the window shows it.
class Draw {
public:
    enum class Phase { Idle, Rolling, Stopped, Ended };

    // A click started the roll for this position.
    struct RollStarted {
        int position = 0;
        bool operator==(const RollStarted&) const = default;
    };
    // A click that did nothing: the event is over, or no number is left to draw for a prize.
    struct Refused {
        bool operator==(const Refused&) const = default;
    };
    using Outcome = std::variant<Refused, RollStarted, Stop>;

    // Where set, a stop's winner is not the last tick's pick but the one this names: the 0-based index into
    // the pool (the participants not yet drawn, in the event's order) for a position and its attempt (how
    // many winners of that position were voided before). The ticks still roll, for the eye.
    using Decider = std::function<int(int position, int attempt, int poolSize)>;

    Draw(Event event, platform::Random& random);

    void setDecider(Decider decider) { m_decider = std::move(decider); }

    // One tick of a roll: the number picked, to be shown; nothing when not rolling or the pool is empty.
    std::optional<QString> tick();

    // One click of the draw button.
    Outcome click();

    // Voids the last stop's winner, who is absent: the number stays out of the pool, and the next roll is
    // for the same position. Only between a winning stop and the next click; nothing otherwise.
    std::optional<Voided> voidLast();
    bool canVoid() const { return m_lastWinner.has_value(); }
    // The stop that voidLast() would void.
    const std::optional<Stop>& lastWinner() const { return m_lastWinner; }

    // Brings the draw to where the recorded stops and voids left it, as if they had been made by clicks.
    // False, with the draw as it was at the start, when they do not fit this event: a position out of turn,
    // a prize that is not the schedule's, a number not in the pool, a void of no winner.
    bool replay(const QList<Drawn>& drawn);

    const Event& event() const { return m_event; }
    const DrawState& state() const { return m_state; }
    Phase phase() const { return m_phase; }

private:
    void pick();
    bool replayDecided(const QList<Drawn>& drawn);

    Event m_event;
    platform::Random& m_random;
    DrawState m_state;
    Phase m_phase = Phase::Idle;
    bool m_pickedThisRoll = false;
    std::optional<Stop> m_lastWinner;  // the last stop, while it can be voided
    Decider m_decider;
    QHash<int, int> m_voided;  // winners voided at each position
};

}  // namespace draw
