#include "console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#include <cstdio>
#endif

namespace platform {

void useParentConsole() {
#ifdef Q_OS_WIN
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer, or already redirected
    SetConsoleOutputCP(CP_UTF8);
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
#endif
}

}  // namespace platform
