#pragma once

#include <QHashFunctions>
#include <QList>
#include <QStringView>

namespace stafflist {

// Where each of a list of texts stands in it, found in constant time: open addressing over places in the
// list, each beside its text's hash. The list itself keeps the texts; the index is given a way to read the
// text at a place. Qt's QHash would keep a node of a string and a place for each of a hundred thousand
// participants, several times the memory and the time to fill; this keeps two to four slots of 8 bytes a
// text. Places go up to 2^31, beyond any list of participants.
class NumberIndex {
public:
    // Takes in text at place, textAt(place) giving the text at any place taken in before. Where an earlier
    // place holds the same text, nothing is taken in and that place is returned; -1 otherwise.
    template <typename TextAt>
    qsizetype add(QStringView text, qsizetype place, TextAt&& textAt) {
        return add(text, hashOf(text), place, textAt);
    }
    // The same, with the text's hashOf() made before.
    template <typename TextAt>
    qsizetype add(QStringView text, quint32 hash, qsizetype place, TextAt&& textAt) {
        if ((m_count + 1) * 2 > m_slots.size()) resize(std::max<qsizetype>(16, m_slots.size() * 2));
        const size_t mask = m_slots.size() - 1;
        Slot* const table = m_slots.data();
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = table[i];
            if (slot.place < 0) {
                slot = {hash, qint32(place)};
                ++m_count;
                return -1;
            }
            if (slot.hash == hash && textAt(slot.place) == text) return slot.place;
        }
    }

    // The place of text, as taken in; -1 where it is not there.
    template <typename TextAt>
    qsizetype find(QStringView text, TextAt&& textAt) const {
        if (m_slots.isEmpty()) return -1;
        const quint32 hash = hashOf(text);
        const size_t mask = m_slots.size() - 1;
        const Slot* const table = m_slots.constData();
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = table[i];
            if (slot.place < 0) return -1;
            if (slot.hash == hash && textAt(slot.place) == text) return slot.place;
        }
    }

    // Asks the processor for the slot where a text of this hash is looked for first, ahead of add(): a list
    // of numbers taken in one after another waits on a slot far in memory for each.
    void prefetch(quint32 hash) const {
        if (!m_slots.isEmpty()) __builtin_prefetch(m_slots.constData() + (hash & (m_slots.size() - 1)));
    }

    static quint32 hashOf(QStringView text) { return quint32(qHash(text, 0)); }
    void reserve(qsizetype count);
    void clear() { *this = {}; }
    bool isEmpty() const { return m_count == 0; }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 place = -1;  // none
    };

    void resize(qsizetype wanted);

    QList<Slot> m_slots;  // a power of two of them, at most half of them taken
    qsizetype m_count = 0;
};

}  // namespace stafflist
