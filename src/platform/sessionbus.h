#pragma once

#include <future>

namespace platform {

// Starts connecting to the desktop's session bus on a thread of its own (Linux; elsewhere there is nothing to
// connect to). Where the desktop has no session bus, none is started for the program. Qt's accessibility
// bridge connects to the bus the first time a control's caption is set, and asks it whether a screen
// reader's bus is there, both while the window is being built, and waits for each; connected while
// QApplication starts, which waits on the X server anyway, the build takes an open connection. Call before
// QApplication and wait for the result before the window is built: no thread of it outlives the start.
std::future<void> connectSessionBus();

}  // namespace platform
