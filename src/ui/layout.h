#pragma once

#include "platform/dialogs.h"

#include <QPixmap>
#include <QRect>
#include <Qt>
#include <optional>
#include <span>

class QWidget;

namespace ui {

enum class ControlKind {
    TabStrip,
    Label,
    NumberLabel,  // a label whose caption rolls while a draw runs
    NotesLabel,   // a label of several lines, whose caption the event gives
    PushButton,
    PictureButton,
    PictureBox,
    ListBox,
    GroupBox
};

struct FontSpec {
    const char16_t* face = nullptr;  // nullptr: the platform's default GUI font
    int pixelHeight = 0;             // height of the characters themselves
    int weight = 400;                // 400 normal, 700 bold
};

// Label frames, named for their look.
enum class Decoration { Plain = 0, SunkenPanel = 1, RaisedPanel = 2, SunkenBox = 3 };

// One control of the window as it stands at creation.
struct ControlSpec {
    const char16_t* name;
    ControlKind kind;
    QRect geometry;  // in the window's client area; parts outside it are clipped
    const char16_t* text;
    FontSpec font;
    std::optional<unsigned> textColour;  // 0xRRGGBB; none: the platform's
    std::optional<unsigned> background;  // 0xRRGGBB; none: the window's own
    Qt::Alignment alignment;
    bool wordWrap;
    Decoration decoration;
    const char16_t* purpose;  // the accessible description; nullptr for a pure decoration
};

// A control that events from a file add beside the design's, where it stands in the design's 1024 x 800 and
// in which font: placed as the design's controls are, at the same scale.
struct AdditionSpec {
    const char16_t* name;  // the object name the window gives it
    QRect geometry;
    FontSpec font;
};

// Set on a control that is pure decoration, which a screen reader passes over.
inline constexpr char kDecorationProperty[] = "decoration";

inline constexpr QSize kWindowSize{1024, 800};
inline constexpr QPoint kWindowPosition{50, 50};

// The controls on the window, front to back.
std::span<const ControlSpec> controls();

// The controls that events from a file may add, by name.
std::span<const AdditionSpec> additions();

// The settings of the window's file dialog at creation: the dialog the results are saved through.
platform::FileDialogSettings fileDialogAtCreation();

// Creates every control of the table as a child of window, stacked as the table lists them.
void applyLayout(QWidget& window);

// Places every control of the window at the table's geometry, font and frame times scale, shifted by offset:
// the whole layout scaled uniformly. At scale 1 and no offset, exactly the table.
void applyScale(QWidget& window, qreal scale, QPoint offset);

// Places those of the additions that the window has, times scale and shifted by offset, as applyScale places
// the design's controls.
void placeAdditions(QWidget& window, qreal scale, QPoint offset);

// A design rectangle times scale: each edge rounded to the nearest pixel, so that edges that meet in the
// design meet on the screen.
QRect scaledGeometry(const QRect& design, qreal scale, QPoint offset = {});

// The mascot for a place of this size: the design's JPEG up to its own size, drawn from its SVG source above.
QPixmap mascotFor(QSize logical, qreal ratio);

// A design size in pixels times scale, rounded to the nearest pixel and never below 1.
int scaledPixels(int design, qreal scale);

}  // namespace ui
