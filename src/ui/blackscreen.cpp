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
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    raise();
    show();
}

void BlackScreen::mousePressEvent(QMouseEvent*) {
    hide();  // covering the whole window, it takes every click of it
}

void BlackScreen::mouseDoubleClickEvent(QMouseEvent*) {
    hide();
}

void BlackScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}
