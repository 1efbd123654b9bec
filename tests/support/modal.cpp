#include "modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace modal {
namespace {
bool g_timedOut = false;
// Keeps the next onNext() from taking the same window again while it is still closing; the pointer
// clears itself when the window is deleted.
QPointer<QWidget> g_last;
}  // namespace

void onNext(std::function<void(QWidget*)> act, int timeoutMs) {
    auto* poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, act = std::move(act), timeoutMs] {
        QWidget* window = QApplication::activeModalWidget();
        if (window && window != g_last && window->isVisible() && QApplication::activeWindow() == window &&
            window->focusWidget()) {
            poll->stop();
            poll->deleteLater();
            g_last = window;
            act(window);
            // Under Wine's offscreen platform a dialog closed from a timer's callback leaves its event loop
            // asleep until something else wakes it: 30 s for every question of the keys' tests, and for
            // good where nothing else was due. A timer soon after wakes it to see it is done.
            QTimer::singleShot(20, qApp, [] {});
        } else if (clock->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            g_timedOut = true;
            if (window) window->close();  // never leave a test waiting for a person
        }
    });
    poll->start(10);
}

bool timedOut() {
    // Reading the flag clears it for the next check.
    return std::exchange(g_timedOut, false);
}

void type(QWidget* window, const QString& text) {
    for (QChar c : text) {
        // Asked anew for each character, since a key can move the focus.
        QWidget* focus = window->focusWidget();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &release);
    }
}

}  // namespace modal
