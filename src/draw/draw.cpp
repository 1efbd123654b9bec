#include "draw.h"

#include "platform/random.h"

#include <QSet>

namespace draw {

Draw::Draw(Event event, platform::Random& random) : m_event(std::move(event)), m_random(random) {
    m_state.numberPool = m_event.participants;
}

std::optional<QString> Draw::tick() {
    if (m_phase != Phase::Rolling || m_state.numberPool.isEmpty()) return std::nullopt;
    pick();
    return m_state.rolledNumber;
}

void Draw::pick() {
    m_random.reseed();
    m_state.poolIndex = m_random.between(1, static_cast<int>(m_state.numberPool.size()));
    m_state.rolledNumber = m_state.numberPool.at(m_state.poolIndex - 1);
    m_pickedThisRoll = true;
}

Draw::Outcome Draw::click() {
    const int position = m_state.drawPosition;
    const bool closing = position == m_event.closingPosition();
    if (m_phase == Phase::Ended || position > m_event.closingPosition()) return Refused{};
    // A prize is never given to nobody; the closing roll needs no number.
    if (m_state.numberPool.isEmpty() && !closing) return Refused{};

    if (m_phase != Phase::Rolling) {
        m_phase = Phase::Rolling;
        m_pickedThisRoll = false;
        m_lastWinner.reset();
        return RollStarted{position};
    }

    // A stop quicker than the first tick of its roll would otherwise settle on the previous roll's pick,
    // recording that winner twice and taking somebody else out of the pool.
    if (!m_pickedThisRoll && !m_state.numberPool.isEmpty()) pick();
    if (m_decider && !closing) {
        const int index = m_decider(position, m_voided.value(position), int(m_state.numberPool.size()));
        m_state.poolIndex = index + 1;
        m_state.rolledNumber = m_state.numberPool.at(index);
    }
    Stop stop{position, m_event.scheduleEntry(position), m_pickedThisRoll ? m_state.rolledNumber : QString(),
              closing};
    removeOneBased(m_state.numberPool, m_state.poolIndex);
    m_state.drawPosition = position + 1;
    m_phase = closing ? Phase::Ended : Phase::Stopped;
    if (!closing) m_lastWinner = stop;
    return stop;
}

std::optional<Voided> Draw::voidLast() {
    if (!canVoid()) return std::nullopt;
    const Voided voided{m_lastWinner->position, m_lastWinner->number};
    m_state.drawPosition = voided.position;  // the number left the pool at the stop, and stays out
    ++m_voided[voided.position];
    m_lastWinner.reset();
    return voided;
}

bool Draw::replay(const QList<Drawn>& drawn) {
    // Checked stop by stop against the schedule and the pool, then the pool rebuilt in one pass: a journal
    // of a hundred thousand stops replays as quickly as one of sixty.
    if (m_decider) return replayDecided(drawn);
    QSet<QString> remaining(m_state.numberPool.cbegin(), m_state.numberPool.cend());
    int position = m_state.drawPosition;
    Phase phase = m_phase;
    const Stop* lastPick = nullptr;  // the last stop that took a number
    std::optional<Stop> lastWinner = m_lastWinner;
    for (const Drawn& each : drawn) {
        if (const auto* voided = std::get_if<Voided>(&each)) {
            if (phase != Phase::Stopped || !lastWinner || voided->position != lastWinner->position ||
                voided->number != lastWinner->number)
                return false;
            position = voided->position;
            lastWinner.reset();
            continue;
        }
        const Stop& stop = std::get<Stop>(each);
        const bool closing = position == m_event.closingPosition();
        if (phase == Phase::Ended || stop.position != position || stop.closing != closing ||
            stop.prize != m_event.scheduleEntry(position))
            return false;
        if (!stop.number.isEmpty() || !closing) {
            if (!remaining.remove(stop.number)) return false;  // not in play: never drawn, or drawn before
            lastPick = &stop;
        }
        ++position;
        phase = closing ? Phase::Ended : Phase::Stopped;
        lastWinner = closing ? std::nullopt : std::optional<Stop>(stop);
    }
    if (drawn.isEmpty()) return true;

    DrawState state{position, {}, m_state.poolIndex, m_state.rolledNumber};
    state.numberPool.reserve(remaining.size());
    for (const QString& number : std::as_const(m_state.numberPool)) {
        // Where the last pick stood in the pool as it was just before it left.
        if (lastPick && number == lastPick->number) {
            state.poolIndex = int(state.numberPool.size()) + 1;
            state.rolledNumber = number;
        }
        if (remaining.contains(number)) state.numberPool << number;
    }
    m_state = std::move(state);
    m_phase = phase;
    m_pickedThisRoll = false;
    m_lastWinner = lastWinner;
    return true;
}

bool Draw::replayDecided(const QList<Drawn>& drawn) {
    // Each stop's winner must be the one the decider names, in the pool as it stood: a journal that names
    // anybody else was not written by this draw.
    Draw trial(m_event, m_random);
    trial.m_state = m_state;
    trial.m_phase = m_phase;
    trial.m_voided = m_voided;
    trial.m_lastWinner = m_lastWinner;
    for (const Drawn& each : drawn) {
        if (const auto* voided = std::get_if<Voided>(&each)) {
            if (!trial.m_lastWinner || trial.m_lastWinner->position != voided->position ||
                trial.m_lastWinner->number != voided->number)
                return false;
            trial.voidLast();
            continue;
        }
        const Stop& stop = std::get<Stop>(each);
        const int position = trial.m_state.drawPosition;
        const bool closing = position == m_event.closingPosition();
        if (trial.m_phase == Phase::Ended || stop.position != position || stop.closing != closing ||
            stop.prize != m_event.scheduleEntry(position))
            return false;
        if (!closing) {
            if (trial.m_state.numberPool.isEmpty()) return false;
            const int index =
                m_decider(position, trial.m_voided.value(position), int(trial.m_state.numberPool.size()));
            if (trial.m_state.numberPool.at(index) != stop.number) return false;
            trial.m_state.poolIndex = index + 1;
            trial.m_state.rolledNumber = stop.number;
            removeOneBased(trial.m_state.numberPool, index + 1);
            trial.m_lastWinner = stop;
        } else {
            if (!stop.number.isEmpty() && !trial.m_state.numberPool.contains(stop.number)) return false;
            trial.m_state.numberPool.removeOne(stop.number);
            trial.m_lastWinner.reset();
        }
        trial.m_state.drawPosition = position + 1;
        trial.m_phase = closing ? Phase::Ended : Phase::Stopped;
    }
    m_state = trial.m_state;
    m_phase = trial.m_phase;
    m_voided = trial.m_voided;
    m_lastWinner = trial.m_lastWinner;
    m_pickedThisRoll = false;
    return true;
}

}  // namespace draw
