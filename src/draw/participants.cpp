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
    const qsizetype earlier =
        m_index.add(number, size(), [this](qsizetype place) { return this->number(place); });
    if (earlier >= 0) return earlier;
    m_text += number;
    m_ends << quint32(m_text.size());
    m_text += name;
    m_ends << quint32(m_text.size());
    for (int i = 0; i < m_fields - 2; ++i) {
        if (i < otherCells.size()) m_text += otherCells.at(i);
        m_ends << quint32(m_text.size());
    }
    m_named = m_named || !name.isEmpty();
    return -1;
}

void Participants::reserve(qsizetype count, qsizetype characters) {
    m_text.reserve(characters);
    m_ends.reserve(count * m_fields);
    m_index.reserve(count);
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
