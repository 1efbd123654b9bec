/*
 * Keeps participants as runs of text laid end to end, with the end of each field beside it.
 * append() asks the number index first and adds only new numbers; a list read in parts goes
 * through appendToPart() and join() instead, which leave the index alone, so its numbers are not
 * found until index() has taken them in.
 */
#include "participants.h"

namespace stafflist {

Participants::Participants(const QStringList& numbers) {
    qsizetype characters = 0;
    for (const QString& number : numbers) characters += number.size();
    reserve(numbers.size(), characters);
    reserveIndex(numbers.size());
    for (const QString& number : numbers) append(number);
}

Participants Participants::withOtherCells(int otherCells) {
    Participants participants;
    participants.m_fields = 2 + otherCells;
    return participants;
}

qsizetype Participants::append(QStringView number, QStringView name, const QList<QStringView>& otherCells) {
    // size() is the place the newcomer is about to get, so the index is asked before the text is
    // added.
    const qsizetype earlier =
        m_index.add(number, size(), [this](qsizetype place) { return this->number(place); });
    if (earlier >= 0) return earlier;
    appendToPart(number, name, otherCells);
    return -1;
}

void Participants::appendToPart(QStringView number, QStringView name, const QList<QStringView>& otherCells) {
    Run& run = m_runs.last();
    run.text += number;
    run.ends << quint32(run.text.size());
    run.text += name;
    run.ends << quint32(run.text.size());
    // Exactly m_fields ends are written whatever comes in, since field() multiplies by m_fields.
    for (int i = 0; i < m_fields - 2; ++i) {
        if (i < otherCells.size()) run.text += otherCells.at(i);
        run.ends << quint32(run.text.size());
    }
    m_named = m_named || !name.isEmpty();
    m_longestNumber = std::max(m_longestNumber, number.size());
    for (const QChar c : number) m_numberCharacters.set(c.unicode());
    ++m_size;
}

void Participants::join(Participants&& part) {
    Q_ASSERT(part.m_fields == m_fields);
    for (Run& run : part.m_runs) {
        if (run.ends.isEmpty()) continue;
        // m_size is still the count before the part, so it shifts the run's places.
        run.first += m_size;
        if (m_runs.constLast().ends.isEmpty())
            m_runs.last() = std::move(run);
        else
            m_runs << std::move(run);
    }
    m_size += part.m_size;
    m_named = m_named || part.m_named;
    m_longestNumber = std::max(m_longestNumber, part.m_longestNumber);
    m_numberCharacters |= part.m_numberCharacters;
    part = Participants::withOtherCells(m_fields - 2);
    m_runOfBlock.clear();
    // With runs starting at 0 and 1500, blocks 0, 1 and 2 get runs 0, 0 and 1; place 1600 starts
    // from block 1's run 0 and steps on.
    for (qsizetype block = 0, run = 0; block << kBlockBits < std::max<qsizetype>(m_size, 1); ++block) {
        while (run + 1 < m_runs.size() && m_runs.at(run + 1).first <= block << kBlockBits) ++run;
        m_runOfBlock << qint32(run);
    }
}

void Participants::reserve(qsizetype count, qsizetype characters) {
    m_runs.last().text.reserve(characters);
    m_runs.last().ends.reserve(count * m_fields);
}

qsizetype Participants::find(QStringView number) const {
    return m_index.find(number, [this](qsizetype at) { return this->number(at); });
}

bool Participants::operator==(const Participants& other) const {
    if (m_fields != other.m_fields || m_size != other.m_size) return false;
    for (qsizetype i = 0; i < m_size; ++i)
        for (int field = 0; field < m_fields; ++field)
            if (this->field(i, field) != other.field(i, field)) return false;
    return true;
}

}  // namespace stafflist
