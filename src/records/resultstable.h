#pragma once

#include "draw/event.h"
#include "entry.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace records {

// The whole record of an event as a table to open in a spreadsheet and mail on: a row a winner in the order
// drawn (the closing stop, which wins nothing, is no row), with the time of the stop. Winners of a list the
// operator cleared off the screen stay in it, marked.
struct ResultsTable {
    QStringList header;
    QList<QStringList> rows;
    // Rows after the table, after an empty one: a checkable draw's fingerprint, commitment, digits and seed.
    QList<QStringList> trailer;

    static inline const QString kClearedMark = QStringLiteral("已从屏幕上清空");
};

// Beside each staff number, the event's name for it and the other columns of its participants file (部门 and
// the like).
ResultsTable resultsTable(const QList<Entry>& entries, const draw::Event& event);

// The table as CSV in UTF-8 with a byte-order mark (which a spreadsheet on Windows needs to read it as
// UTF-8), CR LF, quoted where a field needs it. A field a spreadsheet would run as a formula (=, +, -, @ at
// its start) gets an apostrophe before it.
QByteArray csvFile(const ResultsTable& table);

// The table as an Excel workbook (.xlsx) of one sheet, every cell text but the position.
QByteArray xlsxFile(const ResultsTable& table);

}  // namespace records
