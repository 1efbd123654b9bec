#include "blackscreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

BlackScreen::BlackScreen(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void BlackScreen::toggle() {
    if (isVisible()) {
        lift();
        return;
    }
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // Every key and click of the window comes here first while it is black.
    qApp->installEventFilter(this);
}

void BlackScreen::lift() {
    qApp->removeEventFilter(this);
    hide();
}

bool BlackScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != parentWidget()->window()) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            lift();
            return true;
        case QEvent::ShortcutOverride:  // no shortcut, access key or default button acts on the key that
                                        // lifts it
            event->accept();
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
    }
}

void BlackScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}
