#pragma once

#include <QtGlobal>

class QDBusPendingCallWatcher;

namespace platform {

// Keeps the screen awake for as long as it lives: no screen saver, no display power saving, so that a
// projector does not go dark between two prizes. On Linux the desktop's screen-saver inhibit call over the
// session bus, on Windows SetThreadExecutionState. Where there is no such service nothing fails, and
// nothing waits for one.
class ScreenAwake {
public:
    ScreenAwake();
    ~ScreenAwake();
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

    // Whether the desktop took the request (known a moment after construction on Linux).
    bool isHeld() const { return m_held; }

private:
    bool m_held = false;
    quint32 m_cookie = 0;
    QDBusPendingCallWatcher* m_pending = nullptr;
};

}  // namespace platform
