#pragma once

// Where everything on the stage stands, at any size of screen: the banner, the prize, the number or the
// winners' cards, the prize's earlier winners, the checkable draw's strings, the closing list. Every text is
// given an area and the largest font at which the whole of it fits there, so nothing is ever cut; the
// stage paints what this lays out, and tests measure it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace draw {
struct Event;
}

namespace ui {

// One winner on the stage.
struct StageCard {
    QString number;
    QString name;
    QString details;  // the participant's cells of the columns the event shows
    bool absent = false;
    bool operator==(const StageCard&) const = default;
};

// The winners of one prize, for the closing list.
struct StagePrizeResult {
    QString prize;
    QList<StageCard> winners;
    bool operator==(const StagePrizeResult&) const = default;
};

// What the stage is showing at a moment.
struct StageScene {
    enum class Phase {
        Waiting,   // before the first roll
        Rolling,   // the number rolls
        Revealed,  // a stop's winners stand
        Closing,   // the event is over: every winner by prize
    };
    Phase phase = Phase::Waiting;
    QString prize;
    QColor prizeColour;
    QColor prizeText;
    int left = 0;              // of the prize, winners still to draw
    QString number;            // the rolling number
    QList<StageCard> cards;    // the stop's winners
    QList<StageCard> earlier;  // the prize's winners of earlier stops
    // A checkable draw: its strings, empty otherwise; the receipt at the end.
    QString fingerprint, commitment, digits, receipt;
    QList<StagePrizeResult> results;  // for the closing list
    int page = 0;                     // of the closing list
    bool operator==(const StageScene&) const = default;
};

// The event's own look.
struct StageLook {
    QString organisation, title, subtitle;
    QImage logo;
    QImage background;                // drawn to fill the stage, cropped, never stretched
    QList<QColor> backgroundColours;  // one, or a gradient from top to bottom; none: the program's own
    int longestNumber = 4;            // characters of the longest staff number
    QStringList prizes;               // the evening's prizes as shown before the first roll, one a line
};

// A text of the stage in the area it has, at the font it fits at.
struct StageText {
    QString role;  // what it is, for tests and for a reader of the code: "title", "name", …
    QString text;
    QRectF area;
    QFont font;
    int flags = 0;  // Qt::AlignmentFlag and Qt::TextFlag, as QPainter::drawText takes them
    QColor colour;
    bool operator==(const StageText&) const = default;
};

struct StagePicture {
    QString role;
    QRectF area;
    QImage image;
    bool operator==(const StagePicture&) const = default;
};

struct StageLayout {
    QList<StagePicture> pictures;  // drawn first
    QList<QRectF> panels;          // translucent rounded panels behind texts
    QList<QRectF> cards;  // of the stop's winners, in order, each with the texts within: what the reveal
                          // grows in
    QList<StageText> texts;
    QRectF prizeBar;
    QColor prizeBarColour;
    QRectF numberArea;  // where the rolling number stands
    QFont numberFont;   // at which the longest staff number fits numberArea
    int pages = 1;      // of the closing list
};

// The largest font, at most maxPixels high, at which text fits area with flags, as QPainter::drawText lays
// it out.
QFont fittedFont(QFont font, const QString& text, const QSizeF& area, qreal maxPixels, int flags);

StageLayout layoutStage(QSize size, const StageLook& look, const StageScene& scene);

// What of an event will be hard to read from the back of a hall on a projector of 1920 x 1080: each a line
// for --check, naming the text and what to do; none where all reads.
QStringList stageReadability(const QString& organisation, const QString& title, const QString& subtitle,
                             const QStringList& prizes, int mostAtOnce, const QString& longestName,
                             const QString& longestDetails);

// The same of an event: its banner and prizes, its longest name and the longest cells it shows.
QStringList stageReadability(const draw::Event& event);

// The stage's face: the program's sans-serif, bold.
QFont stageFont();

}  // namespace ui
