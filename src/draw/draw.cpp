#include "draw.h"

#include "platform/random.h"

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
        return RollStarted{position};
    }

    // A stop quicker than the first tick of its roll would otherwise settle on the previous roll's pick,
    // recording that winner twice and taking somebody else out of the pool.
    if (!m_pickedThisRoll && !m_state.numberPool.isEmpty()) pick();
    Stop stop{position, m_event.scheduleEntry(position), m_pickedThisRoll ? m_state.rolledNumber : QString(),
              closing};
    removeOneBased(m_state.numberPool, m_state.poolIndex);
    m_state.drawPosition = position + 1;
    m_phase = closing ? Phase::Ended : Phase::Stopped;
    return stop;
}

bool Draw::settle(const Stop& stop) {
    if (m_phase == Phase::Ended) return false;
    const int position = m_state.drawPosition;
    if (stop.position != position || stop.closing != (position == m_event.closingPosition()) ||
        stop.prize != m_event.scheduleEntry(position))
        return false;
    const int index = static_cast<int>(m_state.numberPool.indexOf(stop.number)) + 1;
    if (index == 0 && !(stop.closing && stop.number.isEmpty())) return false;
    m_state.poolIndex = index;
    m_state.rolledNumber = stop.number;
    removeOneBased(m_state.numberPool, index);
    m_state.drawPosition = position + 1;
    m_phase = stop.closing ? Phase::Ended : Phase::Stopped;
    return true;
}

bool Draw::replay(const QList<Entry>& entries) {
    const DrawState before = m_state;
    const Phase phaseBefore = m_phase;
    for (const Entry& entry : entries) {
        const Stop* stop = std::get_if<Stop>(&entry);
        if (stop && !settle(*stop)) {
            m_state = before;
            m_phase = phaseBefore;
            return false;
        }
    }
    m_pickedThisRoll = false;
    return true;
}

}  // namespace draw
