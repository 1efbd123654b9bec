#include "sessionbus.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QFileInfo>
#include <QThread>
#endif

namespace platform {

#ifndef Q_OS_WIN
namespace {

// A desktop's bus is named in the environment, or is the user's bus in the runtime folder.
bool desktopHasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

}  // namespace
#endif

std::future<void> connectSessionBus() {
    std::promise<void> nothing;
    nothing.set_value();
#ifndef Q_OS_WIN
    // Without one, D-Bus would start a bus for the program, and that bus would outlive it: there is nobody on
    // a bus of the program's own to talk to, so none is started, by this or by Qt's accessibility bridge.
    if (!desktopHasSessionBus()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        return nothing.get_future();
    }
    // Qt takes the first thread that asks for its thread data for the main thread: this one asks first.
    QThread::currentThread();
    // Qt keeps the connection: the bridge and the screen saver's inhibit take this one.
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
#else
    return nothing.get_future();
#endif
}

}  // namespace platform
