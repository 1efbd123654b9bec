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
// pool, the next click stops the roll on the last pick and takes it out of the pool. A prize that draws
// several winners at a stop takes the others from the rest of the pool, uniformly, each once. The stop at the
// closing entry ends the event.
//
// A winner absent from the hall is voided: the number stays out of the pool, and the next roll draws that
// position again, alone, before the schedule goes on.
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
    // A stop gives one winner (or the closing entry), or several at once.
    using Outcome = std::variant<Refused, RollStarted, Stop, Stops>;
    // The stops of an outcome, in order: its one, or those of a stop of several; none for any other click.
    static QList<Stop> stopsOf(const Outcome& outcome);

    // Where set, a stop's winner is not the last tick's pick but the one this names: the 0-based index into
    // the pool (the participants not yet drawn, in the event's order) for a position and its attempt (how
    // many winners of that position were voided before). The ticks still roll, for the eye. The winners of
    // a stop of several are named one position after the other, each from the pool the one before left.
    using Decider = std::function<int(int position, int attempt, int poolSize)>;

    Draw(Event event, platform::Random& random);

    void setDecider(Decider decider) { m_decider = std::move(decider); }

    // One tick of a roll: the number picked, to be shown; nothing when not rolling or the pool is empty.
    std::optional<QString> tick();

    // One click of the draw button.
    Outcome click();

    // Voids a winner of the last stop (or of a redraw since), who is absent: the number stays out of the
    // pool, and a roll draws the same position again before the schedule goes on. Only between a stop and
    // the next roll of the schedule, and while the pool holds somebody to draw again for every void; nothing
    // otherwise, or for a number that is no such winner.
    std::optional<Voided> voidWinner(const QString& number);
    // Voids the latest of them.
    std::optional<Voided> voidLast();
    bool canVoid() const {
        return m_phase == Phase::Stopped && !m_voidable.isEmpty() && m_state.pool.size() > m_redraws.size();
    }
    // The winners that an absence can void now, in the order drawn; and the latest of them.
    const QList<Stop>& voidable() const { return m_voidable; }
    std::optional<Stop> lastWinner() const;
    // Whether the next roll is the closing entry's: every prize drawn, and nobody to draw again.
    bool closingNext() const { return m_redraws.isEmpty() && m_next == m_event.closingPosition(); }
    // Whether the next roll draws again for an absent winner.
    bool redrawDue() const { return !m_redraws.isEmpty(); }

    // Brings the draw to where the recorded stops and voids left it, as if they had been made by clicks.
    // False, with the draw as it was at the start, when they do not fit this event: a position out of turn,
    // a prize that is not the schedule's, a number not in the pool, a void of no winner, a stop of several
    // that is not the prize's.
    bool replay(const QList<Drawn>& drawn);

    const Event& event() const { return m_event; }
    const DrawState& state() const { return m_state; }
    // The staff numbers still in play, in the event's order.
    QStringList pool() const;
    Phase phase() const { return m_phase; }

private:
    void pick();
    // The staff number at an index of the pool.
    QString numberAt(qsizetype index) const {
        return m_event.participants.number(m_state.pool.at(index)).toString();
    }
    // How many winners the next stop draws, from a pool of poolSize.
    int stopSize(qsizetype poolSize) const;
    // Whether a recorded stop of that many winners fits as the next one's winner at offset.
    bool fits(const Stop& stop, int offset, int together) const;
    // Where the schedule stands after a stop of these winners, or a void.
    void advance(const QList<Stop>& winners);
    bool applyVoid(const Voided& voided);

    Event m_event;
    platform::Random& m_random;
    DrawState m_state;
    Phase m_phase = Phase::Idle;
    bool m_pickedThisRoll = false;
    int m_next = 1;          // the schedule's next position, once the redraws are done
    QList<int> m_redraws;    // positions of absent winners, to draw again in this order
    QList<Stop> m_voidable;  // the winners an absence can still void
    Decider m_decider;
    QHash<int, int> m_voided;  // winners voided at each position
};

}  // namespace draw
