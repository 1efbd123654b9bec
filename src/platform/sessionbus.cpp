#include "sessionbus.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QThread>
#endif

namespace platform {

std::future<void> connectSessionBus() {
#ifdef Q_OS_WIN
    std::promise<void> nothing;
    nothing.set_value();
    return nothing.get_future();
#else
    // Qt takes the first thread that asks for its thread data for the main thread: this one asks first.
    QThread::currentThread();
    // Qt keeps the connection: the bridge and the screen saver's inhibit take this one.
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
#endif
}

}  // namespace platform
