/*
 * Formats the lines of a stop and keeps the list model that shows them. The model holds two lists:
 * the full record of entries, which a clearing only adds to, and the stops now on screen, from
 * which data() works out each line on demand. m_rows must stay equal to the lines of those stops,
 * and changes are announced to the views through the model's begin and end calls.
 */
#include "winnerlist.h"

namespace records {

QStringList shownLines(const draw::Stop& stop, const QString& name, bool absent) {
    QStringList lines{QLatin1Char('[') + QString::number(stop.position) + QLatin1Char(']') + stop.prize};
    if (stop.closing) return lines;
    QString winner = name.isEmpty() ? stop.number : stop.number + QLatin1Char(' ') + name;
    if (absent) winner += QStringLiteral("（") + kAbsentMark + QStringLiteral("）");
    return lines << winner;
}

QStringList savedLines(const draw::Stop& stop, const QString& name, bool absent) {
    return shownLines(stop, name, absent);  // the file holds the list exactly as the screen shows it
}

WinnerList::WinnerList(QObject* parent) : QAbstractListModel(parent) {}

void WinnerList::append(const draw::Stop& stop) {
    // The last row is inclusive: on an empty list an ordinary stop announces rows 0 to 1, a
    // closing one only row 0.
    beginInsertRows({}, m_rows, m_rows + lineCount(stop) - 1);
    m_entries << stop;
    m_shown << stop;
    m_rows += lineCount(stop);
    endInsertRows();
}

void WinnerList::markAbsent(const draw::Voided& voided) {
    m_entries << voided;
    // Entered before dataChanged is emitted, since a view may read the line again at once.
    m_absent.insert(voided.number);
    for (qsizetype i = m_shown.size() - 1; i >= 0; --i) {
        if (m_shown.at(i).number != voided.number) continue;
        // Stop i takes rows 2i and 2i + 1, and the second is the winner's line.
        const QModelIndex line = index(int(i) * 2 + 1);
        emit dataChanged(line, line);
        break;
    }
}

void WinnerList::clear() {
    m_entries << Cleared{};
    // The clearing is recorded even when nothing is shown, but an empty range of rows must not be
    // announced.
    if (m_rows == 0) return;
    beginRemoveRows({}, 0, m_rows - 1);
    m_shown.clear();
    m_rows = 0;
    endRemoveRows();
}

void WinnerList::replay(const QList<Entry>& entries) {
    beginResetModel();
    m_entries = entries;
    m_shown.clear();
    m_rows = 0;
    m_absent.clear();
    for (const Entry& entry : entries) {
        if (const auto* stop = std::get_if<draw::Stop>(&entry)) {
            m_shown << *stop;
            m_rows += lineCount(*stop);
        } else if (const auto* voided = std::get_if<draw::Voided>(&entry)) {
            m_absent.insert(voided->number);
        } else {
            // A clearing empties only what is shown; m_absent keeps its numbers.
            m_shown.clear();
            m_rows = 0;
        }
    }
    endResetModel();
}

QStringList WinnerList::shownLines() const {
    // Read as the list box reads them.
    QStringList lines;
    lines.reserve(m_rows);
    for (int row = 0; row < m_rows; ++row) lines << data(index(row)).toString();
    return lines;
}

QStringList WinnerList::savedLines() const {
    QStringList lines;
    for (const draw::Stop& stop : m_shown)
        lines << records::savedLines(stop, nameOf(stop.number), m_absent.contains(stop.number));
    return lines;
}

int WinnerList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant WinnerList::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows) return {};
    // Every stop but the closing one, which can only be the last, takes two rows.
    const int row = index.row();
    const draw::Stop& stop = m_shown.at(row / 2);
    return records::shownLines(stop, nameOf(stop.number), m_absent.contains(stop.number)).at(row % 2);
}

}  // namespace records
