#pragma once

namespace ui {

// Maps the faces the window asks for onto Simplified Chinese faces the system has, where it lacks them.
void installFontSubstitutes();

}  // namespace ui
