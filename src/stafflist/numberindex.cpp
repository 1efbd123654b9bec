/*
 * Grows the open-addressing table, keeping its size a power of two so that a mask picks the slot.
 */
#include "numberindex.h"

namespace stafflist {

void NumberIndex::reserve(qsizetype count) {
    qsizetype wanted = 16;
    while (wanted < count * 2) wanted *= 2;
    if (wanted > m_slots.size()) resize(wanted);
}

void NumberIndex::resize(qsizetype wanted) {
    const QList<Slot> old = std::exchange(m_slots, QList<Slot>(wanted));
    const size_t mask = wanted - 1;
    // The stored hash places each entry anew; no text is read.
    for (const Slot& each : old) {
        if (each.place < 0) continue;
        size_t i = each.hash & mask;
        while (m_slots.at(i).place >= 0) i = (i + 1) & mask;
        m_slots[i] = each;
    }
}

}  // namespace stafflist
