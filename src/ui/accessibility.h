#pragma once

namespace ui {

// A widget that a screen reader reads out as soon as it is shown, wherever the focus is: the window's word of
// what just happened, in its accessible name. Qt 6.4 has no announcements, and its name changes reach Orca
// without the new name; a notification that appears is spoken.
inline constexpr char kNotificationProperty[] = "notification";

// How a screen reader meets the window: pure decorations carry no name, and the controls are read in the
// order of the screen, top to bottom and left to right, not in the order they are stacked. Needs a
// QApplication; installed once.
void installAccessibility();

}  // namespace ui
