#pragma once

namespace ui {

// How a screen reader meets the window: pure decorations carry no name, and the controls are read in the
// order of the screen, top to bottom and left to right, not in the order they are stacked. Needs a
// QApplication; installed once.
void installAccessibility();

}  // namespace ui
