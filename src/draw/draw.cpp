#include "draw.h"

#include "platform/random.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace draw {

Draw::Draw(Event event, platform::Random& random) : m_event(std::move(event)), m_random(random) {
    m_state.pool.resize(m_event.participants.size());
    std::iota(m_state.pool.begin(), m_state.pool.end(), 0);
}

QStringList Draw::pool() const {
    QStringList numbers;
    for (qsizetype i = 0; i < m_state.pool.size(); ++i) numbers << numberAt(i);
    return numbers;
}

std::optional<QString> Draw::tick() {
    if (m_phase != Phase::Rolling || m_state.pool.isEmpty()) return std::nullopt;
    pick();
    return m_state.rolledNumber;
}

void Draw::pick() {
    m_random.reseed();
    m_state.poolIndex = m_random.between(1, static_cast<int>(m_state.pool.size()));
    m_state.rolledNumber = numberAt(m_state.poolIndex - 1);
    m_pickedThisRoll = true;
}

Draw::Outcome Draw::click() {
    const int position = m_state.drawPosition;
    const bool closing = closingNext();
    if (m_phase == Phase::Ended || position > m_event.closingPosition()) return Refused{};
    // A prize is never given to nobody; the closing roll needs no number.
    if (m_state.pool.isEmpty() && !closing) return Refused{};

    if (m_phase != Phase::Rolling) {
        m_phase = Phase::Rolling;
        m_pickedThisRoll = false;
        // A roll of the schedule: the winners before it stand. A redraw leaves the others of its stop
        // voidable.
        if (m_redraws.isEmpty()) m_voidable.clear();
        return RollStarted{position};
    }

    // A stop quicker than the first tick of its roll would otherwise settle on the previous roll's pick,
    // recording that winner twice and taking somebody else out of the pool.
    if (!m_pickedThisRoll && !m_state.pool.isEmpty()) pick();
    const int together = stopSize(m_state.pool.size());
    QList<Stop> winners;
    for (int j = 0; j < together; ++j) {
        // The first winner is the number on the display; the others of a stop of several come from the rest
        // of the pool, each from what the one before left.
        const int at = position + j;
        if (j > 0 || (m_decider && !closing)) {
            const int size = int(m_state.pool.size());
            int index = 0;
            if (m_decider) {
                index = m_decider(at, m_voided.value(at), size);
            } else {
                m_random.reseed();
                index = m_random.between(1, size) - 1;
            }
            m_state.poolIndex = index + 1;
            m_state.rolledNumber = numberAt(index);
        }
        winners << Stop{at,
                        m_event.scheduleEntry(at),
                        m_pickedThisRoll ? m_state.rolledNumber : QString(),
                        closing,
                        {},
                        together};
        removeOneBased(m_state.pool, m_state.poolIndex);
    }
    advance(winners);
    if (together == 1) return winners.constFirst();
    return Stops{winners};
}

QList<Stop> Draw::stopsOf(const Outcome& outcome) {
    if (const auto* stop = std::get_if<Stop>(&outcome)) return {*stop};
    if (const auto* stops = std::get_if<Stops>(&outcome)) return stops->winners;
    return {};
}

int Draw::stopSize(qsizetype poolSize) const {
    if (!m_redraws.isEmpty() || closingNext()) return 1;
    return int(std::min<qsizetype>(m_event.winnersAtStop(m_next), poolSize));
}

bool Draw::fits(const Stop& stop, int offset, int together) const {
    const int position = m_state.drawPosition + offset;
    return stop.position == position && stop.closing == (closingNext() && offset == 0) &&
           stop.prize == m_event.scheduleEntry(position) && stop.together == together;
}

void Draw::advance(const QList<Stop>& winners) {
    const Stop& first = winners.constFirst();
    if (first.closing) {
        m_phase = Phase::Ended;
        m_voidable.clear();
        m_next = first.position + 1;
    } else if (!m_redraws.isEmpty()) {
        m_phase = Phase::Stopped;
        m_redraws.removeFirst();
        m_voidable << first;
    } else {
        m_phase = Phase::Stopped;
        m_next = first.position + int(winners.size());
        m_voidable = winners;
    }
    m_state.drawPosition = m_redraws.isEmpty() ? m_next : m_redraws.constFirst();
}

bool Draw::applyVoid(const Voided& voided) {
    if (m_phase != Phase::Stopped) return false;
    const auto winner = std::find_if(m_voidable.cbegin(), m_voidable.cend(), [&voided](const Stop& stop) {
        return stop.position == voided.position && stop.number == voided.number;
    });
    if (winner == m_voidable.cend()) return false;
    m_voidable.erase(winner);  // the number left the pool at the stop, and stays out
    m_redraws << voided.position;
    ++m_voided[voided.position];
    m_state.drawPosition = m_redraws.constFirst();
    return true;
}

std::optional<Voided> Draw::voidWinner(const QString& number) {
    if (!canVoid()) return std::nullopt;
    for (const Stop& stop : std::as_const(m_voidable)) {
        if (stop.number != number) continue;
        const Voided voided{stop.position, stop.number};
        applyVoid(voided);
        return voided;
    }
    return std::nullopt;
}

std::optional<Voided> Draw::voidLast() {
    if (!canVoid()) return std::nullopt;
    return voidWinner(m_voidable.constLast().number);
}

std::optional<Stop> Draw::lastWinner() const {
    if (m_voidable.isEmpty()) return std::nullopt;
    return m_voidable.constLast();
}

bool Draw::replay(const QList<Drawn>& drawn) {
    const auto before = std::make_tuple(m_state, m_phase, m_next, m_redraws, m_voidable, m_voided);
    const auto fail = [&] {
        std::tie(m_state, m_phase, m_next, m_redraws, m_voidable, m_voided) = before;
        return false;
    };
    // Checked stop by stop against the schedule and the pool. Where no decider names the winners, the pool is
    // rebuilt in one pass at the end: a journal of a hundred thousand stops replays as quickly as one of
    // sixty. Where one does, each winner must be the one it names, in the pool as it stood: a journal that
    // names anybody else was not written by this draw.
    QList<qint32>& pool = m_state.pool;
    const Participants& participants = m_event.participants;
    // Without a decider: which participants are still in play, by place, and how many.
    std::vector<bool> remaining;
    qsizetype remainingCount = 0;
    if (!m_decider) {
        remaining.resize(participants.size());
        for (const qint32 place : std::as_const(pool)) remaining[place] = true;
        remainingCount = pool.size();
    }
    const Stop* lastPick = nullptr;  // the last stop that took a number
    for (qsizetype i = 0; i < drawn.size();) {
        if (const auto* voided = std::get_if<Voided>(&drawn.at(i))) {
            if (!applyVoid(*voided)) return fail();
            ++i;
            continue;
        }
        const bool closing = closingNext();
        const qsizetype poolSize = m_decider ? pool.size() : remainingCount;
        if (m_phase == Phase::Ended || (poolSize == 0 && !closing)) return fail();
        const int together = stopSize(poolSize);
        QList<Stop> winners;
        for (int j = 0; j < together; ++j) {
            const Stop* stop = i + j < drawn.size() ? std::get_if<Stop>(&drawn.at(i + j)) : nullptr;
            if (!stop || !fits(*stop, j, together)) return fail();
            if (m_decider && !closing) {
                const int index = m_decider(stop->position, m_voided.value(stop->position), int(pool.size()));
                if (participants.number(pool.at(index)) != stop->number) return fail();
                m_state.poolIndex = index + 1;
                m_state.rolledNumber = stop->number;
                removeOneBased(pool, index + 1);
            } else if (m_decider) {
                if (!stop->number.isEmpty() && !pool.removeOne(qint32(participants.find(stop->number))))
                    return fail();
            } else if (!stop->number.isEmpty() || !closing) {
                const qsizetype place = participants.find(stop->number);
                if (place < 0 || !remaining[place])
                    return fail();  // not in play: never drawn, or drawn before
                remaining[place] = false;
                --remainingCount;
                lastPick = stop;
            }
            winners << *stop;
        }
        advance(winners);
        i += together;
    }
    m_pickedThisRoll = false;
    if (m_decider || drawn.isEmpty()) return true;

    QList<qint32> rebuilt;
    rebuilt.reserve(remainingCount);
    const qsizetype lastPlace = lastPick ? participants.find(lastPick->number) : -1;
    for (const qint32 place : std::as_const(pool)) {
        // Where the last pick stood in the pool as it was just before it left.
        if (place == lastPlace) {
            m_state.poolIndex = int(rebuilt.size()) + 1;
            m_state.rolledNumber = lastPick->number;
        }
        if (remaining[place]) rebuilt << place;
    }
    pool = std::move(rebuilt);
    return true;
}

}  // namespace draw
