#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// The program's own faces, built into it: subsets of Noto Sans CJK SC and Noto Serif CJK SC, in regular and
// bold, that hold every character the window itself shows (art/fonts/characters.txt).
inline const QString kSansFamily = QStringLiteral("Prize Draw Sans");
inline const QString kSerifFamily = QStringLiteral("Prize Draw Serif");

// Registers the program's faces, once, and gives the default GUI font its Chinese characters from them.
// Before the first window; a second call does nothing.
void installFonts();

// The families to ask for, in order, for a face the layout names: the program's own, then the system's face
// of the same design for characters the program's lacks (an event file's names), where the system has it.
QStringList familiesFor(const QString& face);

}  // namespace ui
