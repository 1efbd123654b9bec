/*
 * Builds and searches the list of participants. append first asks the index whether the number is
 * taken, and only for a new one does appendToPart write the texts and their ends. join puts
 * another list's participants behind this one's. appendToPart and join leave the index as it is.
 */
#include "participants.h"

namespace draw {

Participants::Participants(const QStringList& numbers) {
    qsizetype characters = 0;
    for (const QString& number : numbers) characters += number.size();
    reserve(numbers.size(), characters);
    for (const QString& number : numbers) append(number);
}

Participants Participants::withOtherCells(int otherCells) {
    Participants participants;
    participants.m_fields = 2 + otherCells;
    return participants;
}

qsizetype Participants::append(QStringView number, QStringView name, const QList<QStringView>& otherCells) {
    // The number is indexed under the place it is about to get, so appendToPart must follow for
    // that place to exist.
    const qsizetype earlier =
        m_index.add(number, size(), [this](qsizetype place) { return this->number(place); });
    if (earlier >= 0) return earlier;
    appendToPart(number, name, otherCells);
    return -1;
}

void Participants::appendToPart(QStringView number, QStringView name, const QList<QStringView>& otherCells) {
    m_text += number;
    m_ends << quint32(m_text.size());
    m_text += name;
    m_ends << quint32(m_text.size());
    // Each participant gets exactly m_fields ends, as field computes positions from that; a
    // missing cell repeats the end before it and so reads as empty.
    for (int i = 0; i < m_fields - 2; ++i) {
        if (i < otherCells.size()) m_text += otherCells.at(i);
        m_ends << quint32(m_text.size());
    }
    m_named = m_named || !name.isEmpty();
    ++m_size;
}

void Participants::join(const Participants& part) {
    Q_ASSERT(part.m_fields == m_fields);
    const quint32 offset = quint32(m_text.size());
    m_text += part.m_text;
    m_ends.reserve(m_ends.size() + part.m_ends.size());
    // Ends count from the start of the text: behind 10 characters, a part's end of 4 becomes 14.
    for (const quint32 end : part.m_ends) m_ends << offset + end;
    m_named = m_named || part.m_named;
    m_size += part.m_size;
}

void Participants::reserve(qsizetype count, qsizetype characters, bool indexed) {
    m_text.reserve(characters);
    m_ends.reserve(count * m_fields);
    if (indexed) m_index.reserve(count);
}

qsizetype Participants::find(QStringView number) const {
    return m_index.find(number, [this](qsizetype at) { return this->number(at); });
}

QStringList Participants::numbers() const {
    QStringList numbers;
    numbers.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) numbers << number(i).toString();
    return numbers;
}

}  // namespace draw
