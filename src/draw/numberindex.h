#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace draw {

// Where each staff number stands in a list of them, found in constant time: open addressing over places in
// the list, each beside its number's hash. Qt's QHash would keep a node of a string and a place for each of a
// hundred thousand participants, several times the memory and the time to fill; this keeps two to four slots
// of 8 bytes a number. Places go up to 2^31, beyond any list of participants.
class NumberIndex {
public:
    // Takes in the number at place in list. Where an earlier place holds the same number, nothing is taken in
    // and that place is returned; -1 otherwise.
    qsizetype add(const QStringList& list, qsizetype place);
    // The place of number in list, as taken in; -1 where it is not there.
    qsizetype find(const QStringList& list, QStringView number) const;

    void reserve(qsizetype count);
    void clear() { *this = {}; }
    bool isEmpty() const { return m_count == 0; }

    bool operator==(const NumberIndex&) const = default;

private:
    struct Slot {
        quint32 hash = 0;
        qint32 place = -1;  // none
        bool operator==(const Slot&) const = default;
    };

    void resize(qsizetype wanted);

    QList<Slot> m_slots;  // a power of two of them, at most half of them taken
    qsizetype m_count = 0;
};

}  // namespace draw
