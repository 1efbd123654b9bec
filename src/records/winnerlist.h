#pragma once

#include "entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>

namespace records {

inline const QString kAbsentMark = QStringLiteral("未到场");

// The lines a stop puts in the list on the screen: its heading ("[", the position, "]", the prize) and,
// unless it closed the event, the winner's number, followed by the winner's name where there is one, and
// by the mark of a winner who was absent.
QStringList shownLines(const draw::Stop& stop, const QString& name = {}, bool absent = false);

// The lines a stop puts in the saved file.
QStringList savedLines(const draw::Stop& stop, const QString& name = {}, bool absent = false);

// The list of winners: every entry of the event in the order it happened, shown as the lines of the stops
// since the last clearing. A clearing takes the lines off the screen; the record keeps them.
class WinnerList final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit WinnerList(QObject* parent = nullptr);

    // The participants' names that the lines carry beside the numbers, by staff number.
    using NameOf = std::function<QString(const QString& number)>;
    void setNames(NameOf nameOf) { m_nameOf = std::move(nameOf); }

    void append(const draw::Stop& stop);
    void clear();
    // The last stop's winner was absent: the record keeps it, and its line says so.
    void markAbsent(const draw::Voided& voided);

    // Starts the list anew from a record of entries.
    void replay(const QList<Entry>& entries);

    // The record of the event, clearings included.
    const QList<Entry>& entries() const { return m_entries; }
    // The stops on the screen, oldest first.
    QList<draw::Stop> shownStops() const { return m_shown; }
    // The lines as the list box shows them, through data().
    QStringList shownLines() const;
    QStringList savedLines() const;
    bool isEmpty() const { return m_shown.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static int lineCount(const draw::Stop& stop) { return stop.closing ? 1 : 2; }

    QString nameOf(const QString& number) const { return m_nameOf ? m_nameOf(number) : QString(); }

    NameOf m_nameOf;
    QSet<QString> m_absent;  // the numbers of winners voided as absent
    QList<Entry> m_entries;
    QList<draw::Stop> m_shown;
    int m_rows = 0;
};

}  // namespace records
