/*
 * Finds a text's place in a list through a hash table with open addressing that stores places and
 * hashes, not the texts. Calls therefore need the same list, with its indexed entries unchanged.
 * add records a place or returns the earlier one, and resize keeps the number of slots a power of
 * two for the masks.
 */
#include "numberindex.h"

#include <QHashFunctions>

namespace draw {

qsizetype NumberIndex::add(const QStringList& list, qsizetype place) {
    // At most half the slots are filled, so probing always meets a free one: 16 slots hold 8
    // entries, and the ninth doubles them.
    if ((m_count + 1) * 2 > m_slots.size()) resize(std::max<qsizetype>(16, m_slots.size() * 2));
    const QString& number = list.at(place);
    const auto hash = quint32(qHash(QStringView(number), 0));
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.place < 0) {
            slot = {hash, qint32(place)};
            ++m_count;
            return -1;
        }
        if (slot.hash == hash && list.at(slot.place) == number) return slot.place;
    }
}

qsizetype NumberIndex::find(const QStringList& list, QStringView number) const {
    if (m_slots.isEmpty()) return -1;
    const auto hash = quint32(qHash(number, 0));
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots.at(i);
        if (slot.place < 0) return -1;
        if (slot.hash == hash && slot.place < list.size() && list.at(slot.place) == number) return slot.place;
    }
}

void NumberIndex::reserve(qsizetype count) {
    qsizetype wanted = 16;
    while (wanted < count * 2) wanted *= 2;
    if (wanted > m_slots.size()) resize(wanted);
}

void NumberIndex::resize(qsizetype wanted) {
    const QList<Slot> old = std::exchange(m_slots, QList<Slot>(wanted));
    const size_t mask = wanted - 1;
    // The stored hashes are enough to place entries again, and since no two are equal texts, none
    // are compared.
    for (const Slot& each : old) {
        if (each.place < 0) continue;
        size_t i = each.hash & mask;
        while (m_slots.at(i).place >= 0) i = (i + 1) & mask;
        m_slots[i] = each;
    }
}

}  // namespace draw
