/*
 * Holds a request to keep the display on from construction to destruction. On Windows the answer
 * is immediate; elsewhere the constructor sends a D-Bus call and a handler later records the
 * cookie that the destructor needs to give the request back. Once that call is sent, m_pending is
 * non-null only until its answer has been handled, and m_held says whether there is anything to
 * release.
 */
#include "screenawake.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace platform {

#ifdef Q_OS_WIN

ScreenAwake::ScreenAwake() {
    // The state belongs to the calling thread and lasts until changed, so the object must be
    // destroyed on the thread that made it. Zero means failure.
    m_held = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0;
}

ScreenAwake::~ScreenAwake() {
    // ES_CONTINUOUS alone clears the display and system flags set before.
    if (m_held) SetThreadExecutionState(ES_CONTINUOUS);
}

#else

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
}  // namespace

ScreenAwake::ScreenAwake() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Asked without waiting: a desktop without the service answers with an error, and start-up goes on.
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("prize-draw") << QStringLiteral("抽奖进行中");
    m_pending = new QDBusPendingCallWatcher(bus.asyncCall(inhibit), QCoreApplication::instance());
    QObject::connect(m_pending, &QDBusPendingCallWatcher::finished, m_pending,
                     [this](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<quint32> reply = *call;
                         if (!reply.isError()) {
                             m_cookie = reply.value();
                             m_held = true;
                         }
                         // Deleted later because the watcher is still emitting the signal that
                         // runs this handler.
                         call->deleteLater();
                         m_pending = nullptr;
                     });
}

ScreenAwake::~ScreenAwake() {
    if (m_pending) {
        // A request still on its way is waited for, so that one that is granted is also given back.
        m_pending->waitForFinished();
        // Waiting can deliver the finished signal, and then the handler has already stored the
        // cookie and cleared m_pending; otherwise the reply is read here.
        if (m_pending) {
            const QDBusPendingReply<quint32> reply = *m_pending;
            if (!reply.isError()) {
                m_cookie = reply.value();
                m_held = true;
            }
            delete m_pending;
        }
    }
    if (!m_held) return;
    QDBusMessage release =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    release << m_cookie;
    // Waits for the answer, but at most two seconds, so a silent service cannot hold up the exit
    // for long.
    QDBusConnection::sessionBus().call(release, QDBus::Block, 2000);
}

#endif

}  // namespace platform
