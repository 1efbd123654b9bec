#pragma once

#include "numberindex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <bitset>

namespace stafflist {

// The participants of an event in their file's order: each one's staff number, name and other cells (部门
// and the like), and each found by staff number. For a million in at most 100 bytes each (53 so), the texts
// are kept end to end in one string, with where each ends: a QString for every number and name costs more
// than that before its characters, and the time to make it. A list read in parts keeps each part's string.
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
    // Adds a participant to a part of a list read apart, without looking for its number among the others:
    // the whole list joins the part and then looks for each one's number with index().
    void appendToPart(QStringView number, QStringView name, const QList<QStringView>& otherCells);
    // Takes in the participants of part after these, as they are, not yet found by number.
    void join(Participants&& part);
    // Takes the participant at place into the index of numbers, given its number's NumberIndex::hashOf():
    // the earlier place of the same number, or -1. Places are taken in order, each after those before it.
    qsizetype index(qsizetype place, quint32 hash) {
        return m_index.add(number(place), hash, place, [this](qsizetype at) { return number(at); });
    }
    // Readies the index for the participant of this hash, a few before index() takes it in.
    void prefetch(quint32 hash) const { m_index.prefetch(hash); }
    // Room for count participants of this many characters in all.
    void reserve(qsizetype count, qsizetype characters);
    // Room to find count participants by number.
    void reserveIndex(qsizetype count) { m_index.reserve(count); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QStringView number(qsizetype place) const { return field(place, 0); }
    QStringView name(qsizetype place) const { return field(place, 1); }
    QStringView otherCell(qsizetype place, int column) const { return field(place, 2 + column); }
    int otherCells() const { return m_fields - 2; }
    // Whether any participant has a name.
    bool hasNames() const { return m_named; }
    // The length of the longest staff number, and the characters (UTF-16 units) staff numbers are made of:
    // what the big number must have room for, kept as participants are added.
    qsizetype longestNumber() const { return m_longestNumber; }
    const std::bitset<0x10000>& numberCharacters() const { return m_numberCharacters; }
    // The place of the participant with this number; -1 where there is none.
    qsizetype find(QStringView number) const;
    // Gives one field of every participant in order (0 the number, 1 the name, 2 on the other cells), run by
    // run: a whole list read without finding each place's run.
    template <typename Take>
    void forEach(int which, Take&& take) const {
        for (const Run& run : m_runs) {
            for (qsizetype at = which; at < run.ends.size(); at += m_fields) take(fieldAt(run, at));
        }
    }

    // The same participants in the same order, with the same names and cells.
    bool operator==(const Participants& other) const;

private:
    // Participants one after another, from a place on.
    struct Run {
        QString text;
        QList<quint32> ends;  // of every field of every participant in text: m_fields of them a participant
        qsizetype first = 0;  // the place of the first
    };

    // The run of a place: from the run of its block of places on, at most a step or two.
    const Run& runOf(qsizetype place) const {
        if (m_runs.size() == 1) return m_runs.constFirst();
        const qsizetype block = place >> kBlockBits;
        qsizetype run = m_runOfBlock.at(std::min(block, m_runOfBlock.size() - 1));
        while (run + 1 < m_runs.size() && m_runs.at(run + 1).first <= place) ++run;
        return m_runs.at(run);
    }

    QStringView field(qsizetype place, int which) const {
        const Run& run = runOf(place);
        return fieldAt(run, (place - run.first) * m_fields + which);
    }
    // The at-th field of a run, counted over all its participants' fields.
    static QStringView fieldAt(const Run& run, qsizetype at) {
        const qsizetype start = at == 0 ? 0 : run.ends.at(at - 1);
        return QStringView(run.text).sliced(start, run.ends.at(at) - start);
    }

    static constexpr int kBlockBits = 10;
    QList<Run> m_runs{Run{}};    // one at least, the last the one that grows
    QList<qint32> m_runOfBlock;  // the run of every 2^kBlockBits places' first, where there are several
    int m_fields = 2;            // the number, the name, the other cells
    qsizetype m_size = 0;        // of participants: kept, not divided out at every look
    bool m_named = false;
    qsizetype m_longestNumber = 0;
    std::bitset<0x10000> m_numberCharacters;
    NumberIndex m_index;
};

}  // namespace stafflist
