#pragma once

#include <QString>

namespace ui {

// Maps the faces the window asks for onto Simplified Chinese faces the system has, where it lacks them.
void installFontSubstitutes();

// Whether a face the window asks for is installed, or stands in for by an installed substitute: either way
// a face that holds every character of the program's own texts.
bool faceAvailable(const QString& face);

}  // namespace ui
