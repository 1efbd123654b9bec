#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The program's own faces, built into it: subsets of Noto Sans CJK SC and Noto Serif CJK SC, in regular and
// bold, that hold every character the window itself shows (art/fonts/characters.txt).
inline const QString kSansFamily = QStringLiteral("Prize Draw Sans");
inline const QString kSerifFamily = QStringLiteral("Prize Draw Serif");

// Registers the program's faces, once, and makes the program's sans-serif the default GUI font, at the
// platform's size. Before the first window; a second call does nothing.
void installFonts();

// font, in the program's own face for a face the layout names. Characters that face lacks (an event file's
// names) are drawn by the system's Simplified Chinese face of the same kind, where there is one.
QFont fontFor(const QString& face, QFont font = {});

}  // namespace ui
