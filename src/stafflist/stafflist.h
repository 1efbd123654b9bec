#pragma once

#include "participants.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The staff list an event draws from: a file of text (CSV or tab-separated, UTF-8 or GBK) or a spreadsheet
// (.xlsx, .ods), read into participants, with what in it is probably a mistake.
namespace stafflist {

inline constexpr int kMaxNumberLength = 12;  // a staff number, in digits and Latin letters
inline constexpr int kMaxNameLength = 16;    // a participant's name
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
inline constexpr int kMaxParticipants = 1000000;

// Whether the text is a staff number's: digits and Latin letters.
bool isStaffNumber(QStringView number);
// What is wrong with a staff number, in Chinese; nothing where it is fine.
std::optional<QString> checkNumber(QStringView number);
// A staff number of digits and letters shorter than width, with the leading zeros a spreadsheet dropped.
QString padded(QStringView number, int width);
// A short excerpt of what was written, for a message: a line of megabytes is not put in a box.
QString excerpt(const QString& text);

// What is wrong with the list, and the line (or the sheet's row) where; 0 for the file as a whole.
struct Fault {
    int line = 0;
    QString what;
};

// How to read a list: the width its staff numbers get with leading zeros, the sheet of a spreadsheet (the
// first where none is named).
struct Options {
    int numberWidth = 0;
    QString sheet;
};

struct StaffList {
    Participants participants;
    // The list's other columns under a header (部门 and the like): their header, in the order of each
    // participant's other cells.
    QStringList otherColumns;
    // What is probably a mistake, for the operator to confirm (lost leading zeros, one person twice, hidden
    // rows, cells in error).
    QStringList warnings;
    // What the reading did that the operator is told of (the rows above the header that were skipped).
    QStringList notes;
};

// Reads a participants file: one participant a row, a staff number and optionally a name, and other cells.
// A first row that names the columns (工号 or 编号 or number, 姓名 or name, and any others) picks them,
// under up to ten rows of titles and notes; without one the staff number is first and the name second.
// Nothing half-read: the whole list, or the first fault found.
std::variant<StaffList, Fault> readStaffList(const QString& path, const Options& options = {});

}  // namespace stafflist
