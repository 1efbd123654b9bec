#pragma once

#include "event.h"
#include "stafflist/stafflist.h"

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
using stafflist::kMaxNameLength;
using stafflist::kMaxNumberLength;
inline constexpr int kMaxPrizeNameLength = 6;    // a prize's name, on the prize label in two lines
inline constexpr int kMaxPrizes = 8;             // lines of the prize notes
inline constexpr int kMaxPerStop = 20;           // winners of one stop, as many as the number's area shows
inline constexpr int kMaxCaptionLength = 16;     // the organisation, the title, the subtitle
inline constexpr int kMaxDrawCaptionLength = 8;  // the draw button's, over its picture
inline constexpr qint64 kMaxLogoBytes = 16 * 1024 * 1024;
inline constexpr int kMaxLogoSide = 4096;
inline constexpr qint64 kMaxEventFileBytes = 1024 * 1024;
inline constexpr qint64 kMaxEventFileLineBytes = 4096;
using stafflist::kMaxParticipants;

// Reads an event from a TOML event file, with its participants inline or in a participants file beside it.
// Nothing half-read: an event that is whole, or the first fault found.
std::variant<Event, EventFileError> loadEventFile(const QString& path);
// The same of an event file's text, as if it were the file at path (its participants file and pictures found
// beside it): what the event editor checks before it writes the file.
std::variant<Event, EventFileError> readEventText(const QByteArray& bytes, const QString& path);

// The organiser's picture (a logo, a background; kind names it to the operator): a PNG or JPEG of sensible
// size.
std::variant<QImage, EventFileError> readPictureFile(const QString& path,
                                                     const QString& kind = QStringLiteral("标志图片"));

// An event's participants from a participants file (stafflist::readStaffList), with what the reading found
// for the operator. Staff numbers shorter than numberWidth get leading zeros.
std::variant<Event, EventFileError> readParticipants(const QString& path, Event event, int numberWidth = 0,
                                                     const QString& sheet = {});

}  // namespace draw
