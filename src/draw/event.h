#pragma once

#include "stafflist/participants.h"

#include <QByteArray>
#include <QColor>

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace draw {

using stafflist::Participants;

// One prize of the event: drawn count times in a row, perStop winners at a stop, shown on the prize label in
// its colour.
struct Prize {
    QString name;
    int count = 0;
    QColor colour;
    QColor textColour;  // the label's text on colour; none: the design's own
    int perStop = 1;

    bool operator==(const Prize&) const = default;
};

// The contrast of two colours as WCAG 2 measures it, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on background: always at least 4.5 to 1.
QColor readableTextOn(const QColor& background);

// What an event is: its prizes in the order they are drawn, the closing entry drawn after the last of them,
// and the participants by the identifiers the display shows (text, so that leading zeros survive).
//
// The schedule has one position per winner, 1-based as the operator counts, then one for the closing entry,
// whose stop ends the event and records no winner.
struct Event {
    QList<Prize> prizes;
    QString closingEntry;
    // Their staff numbers, names (where the event gives them) and other cells.
    Participants participants;
    // The participants file's other columns under a header (部门 and the like), kept for the results table:
    // their header, in the order of each participant's other cells.
    QStringList otherColumns;

    // The captions of the banner, where the event gives its own: the organiser, the title, the subtitle.
    QString organisation, title, subtitle;
    // The name of the file the event came from; empty for the built-in event.
    QString sourceName;
    // Each winner follows from a committed seed and the audience's digits, for anyone to check afterwards
    // (draw = "checkable" in the event file); otherwise, as the built-in event, the number rolls.
    bool checkable = false;
    // The organiser's own look: the draw button's caption before the first draw, and a picture where the
    // mascot stands in the banner. Empty: the design's.
    QString drawCaption;
    QImage logo;
    // The stage: the hall's own show on the projector (events from a file, unless they say stage = false), on
    // the screen of this name where there are several; its background, a picture or colours from top to
    // bottom; and the participants file's columns shown with each winner.
    bool stage = false;
    QString stageScreen;
    QImage background;
    QList<QColor> backgroundColours;
    QStringList shownColumns;
    // The stage's sounds: the bytes of the organiser's WAV files for the roll and the reveal (empty: the
    // program's own), and their volume from 0 (silent) to 100.
    QByteArray soundRoll, soundReveal;
    int volume = 80;
    // What in the participants is probably a mistake, each said as the operator is to read it (lost leading
    // zeros, one person twice): the event can be drawn, once the operator has confirmed it.
    QStringList warnings;
    // What the reading did that the operator is told of but need not confirm (the rows above the header that
    // were skipped).
    QStringList notes;

    // A participant's name and other cells, by staff number; empty for a number the event does not know.
    QString nameOf(QStringView number) const;
    QStringList otherCellsOf(QStringView number) const;
    // The cells of the shown columns, by staff number, joined for the stage.
    QString shownCellsOf(QStringView number) const;

    // The school's event: its prizes and staff numbers, built in.
    static Event builtIn();

    // The positions of the schedule: every prize's winners, and the closing entry last.
    int scheduleLength() const;
    int closingPosition() const { return scheduleLength(); }

    // The prize drawn at a position from 1 to closingPosition() - 1; nullptr at the closing position.
    const Prize* prizeAt(int position) const;

    // How many winners a stop at a position draws at once: the prize's perStop, fewer for its last ones; 1 at
    // the closing position.
    int winnersAtStop(int position) const;

    // The name on the prize label at a position: the prize's, or the closing entry's.
    QString scheduleEntry(int position) const;

    // The caption of the prize notes: the prizes from the last drawn to the first, one a line.
    QString prizeNotes() const;

    // A digest of the schedule and the participants, names included: equal for the same event, and only
    // for it.
    QByteArray identity() const;

    bool operator==(const Event&) const = default;
};

}  // namespace draw
