#pragma once

#include "event.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace draw {

// What is wrong with an event file or its participants file, and where.
struct EventFileError {
    QString file;
    int line = 0;    // 1-based; 0 for the file as a whole
    int column = 0;  // 1-based; 0 where there is none
    QString what;

    // The text the operator reads: the file, the place in it, and what is wrong.
    QString message() const;
    bool operator==(const EventFileError&) const = default;
};

// The limits of what the window can show.
inline constexpr int kMaxNumberLength = 12;      // a staff number, in digits and Latin letters
inline constexpr int kMaxNameLength = 16;        // a participant's name
inline constexpr int kMaxPrizeNameLength = 6;    // a prize's name, on the prize label in two lines
inline constexpr int kMaxPrizes = 8;             // lines of the prize notes
inline constexpr int kMaxPerStop = 20;           // winners of one stop, as many as the number's area shows
inline constexpr int kMaxCaptionLength = 16;     // the organisation, the title, the subtitle
inline constexpr int kMaxDrawCaptionLength = 8;  // the draw button's, over its picture
inline constexpr qint64 kMaxLogoBytes = 16 * 1024 * 1024;
inline constexpr int kMaxLogoSide = 4096;
inline constexpr qint64 kMaxEventFileBytes = 1024 * 1024;
inline constexpr qint64 kMaxEventFileLineBytes = 4096;
inline constexpr qint64 kMaxParticipantsFileBytes = 64 * 1024 * 1024;
inline constexpr int kMaxParticipants = 1000000;

// Reads an event from a TOML event file, with its participants inline or in a participants file beside it.
// Nothing half-read: an event that is whole, or the first fault found.
std::variant<Event, EventFileError> loadEventFile(const QString& path);

// The organiser's picture: a PNG or JPEG of sensible size.
std::variant<QImage, EventFileError> readLogoFile(const QString& path);

// The fields of one line of CSV (or of tab-separated text), unquoted as spreadsheets quote them and trimmed;
// nothing where a quote is left open.
std::optional<QStringList> csvFields(const QString& line, QChar separator = QLatin1Char(','));

// Reads a participants file: one participant a line, a staff number and optionally a name, separated by a
// comma or a tab, quoted as spreadsheets quote; UTF-8 (with or without a byte-order mark) or GBK. Or a
// spreadsheet (.xlsx, .ods), a row a participant, from the named sheet or the first. A first line that
// names the columns (工号 or 编号 or number, 姓名 or name, and any others, which are left alone) picks them;
// without one the staff number is first and the name second. Staff numbers shorter than numberWidth get
// leading zeros.
std::variant<Event, EventFileError> readParticipants(const QString& path, Event event, int numberWidth = 0,
                                                     const QString& sheet = {});

}  // namespace draw
