#pragma once

#include "numberindex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace draw {

// The participants of an event in their file's order: each one's staff number, name and other cells (部门
// and the like), and each found by staff number. The texts are kept end to end in one string, with where
// each ends: a string for every number and name would cost a list of a hundred thousand several times the
// memory, and the time to read it.
class Participants {
public:
    // Participants of these numbers, without names: a list of numbers is what the simplest event has.
    Participants(const QStringList& numbers = {});  // NOLINT(google-explicit-constructor)
    Participants(std::initializer_list<QString> numbers) : Participants(QStringList(numbers)) {}
    // None yet, each to have this many other cells.
    static Participants withOtherCells(int otherCells);

    // Adds a participant: its number, name (empty where none) and other cells (fewer are taken as empty,
    // more are left out). Where an earlier participant has the same number, nothing is added and that one's
    // place is returned; -1 otherwise.
    qsizetype append(QStringView number, QStringView name = {}, const QList<QStringView>& otherCells = {});
    // Room for count participants of this many characters in all.
    void reserve(qsizetype count, qsizetype characters);

    qsizetype size() const { return m_ends.size() / m_fields; }
    bool isEmpty() const { return m_ends.isEmpty(); }
    QStringView number(qsizetype place) const { return field(place, 0); }
    QStringView name(qsizetype place) const { return field(place, 1); }
    QStringView otherCell(qsizetype place, int column) const { return field(place, 2 + column); }
    int otherCells() const { return m_fields - 2; }
    // Whether any participant has a name.
    bool hasNames() const { return m_named; }
    // The place of the participant with this number; -1 where there is none.
    qsizetype find(QStringView number) const;
    // Every staff number, in order.
    QStringList numbers() const;

    // The same participants in the same order, with the same names and cells.
    bool operator==(const Participants& other) const {
        return m_fields == other.m_fields && m_ends == other.m_ends && m_text == other.m_text;
    }

private:
    QStringView field(qsizetype place, int which) const {
        const qsizetype at = place * m_fields + which;
        const qsizetype start = at == 0 ? 0 : m_ends.at(at - 1);
        return QStringView(m_text).sliced(start, m_ends.at(at) - start);
    }

    QString m_text;
    QList<quint32> m_ends;  // of every field of every participant in m_text: m_fields of them a participant
    int m_fields = 2;       // the number, the name, the other cells
    bool m_named = false;
    NumberIndex m_index;
};

}  // namespace draw
