#pragma once

namespace platform {

// A program started from a terminal writes to it: on Windows a windowed program has no console of its own,
// and takes its parent's (a command prompt's), in UTF-8. Elsewhere nothing needs doing.
void useParentConsole();

}  // namespace platform
