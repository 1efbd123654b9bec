#include "blackscreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

BlackScreen::BlackScreen(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void BlackScreen::toggle() {
    if (isShown()) {
        const bool covered = m_cover && m_cover->isVisible();
        hide();
        if (m_cover) m_cover->close();  // which says it came back
        if (!covered) emit changed(false);
        return;
    }
    setGeometry(parentWidget()->rect());
    raise();
    show();
    emit changed(true);
}

void BlackScreen::cover(QWidget* dialog) {
    // The dialog's own child, as only it may take input while the dialog is open.
    m_cover = new BlackScreen(dialog);
    m_cover->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_cover->setAttribute(Qt::WA_DeleteOnClose);
    m_cover->setFocusPolicy(Qt::StrongFocus);
    const QScreen* screen = window()->screen();
    m_cover->setGeometry(screen ? screen->geometry() : window()->frameGeometry());
    m_cover->show();
    m_cover->activateWindow();
    m_cover->setFocus();
    connect(m_cover, &BlackScreen::changed, this, &BlackScreen::changed);
    emit changed(true);
}

void BlackScreen::mousePressEvent(QMouseEvent*) {
    leave();  // covering the whole window, it takes every click of it
}

void BlackScreen::mouseDoubleClickEvent(QMouseEvent*) {
    leave();
}

void BlackScreen::leave() {
    if (isWindow())
        close();
    else
        hide();
    if (!isWindow()) emit changed(false);  // a window says it as it closes
}

void BlackScreen::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!isWindow()) return;
    // The dialog it covered takes the keys again: without a window manager nobody else gives it the focus.
    if (QWidget* dialog = parentWidget() ? parentWidget()->window() : nullptr) dialog->activateWindow();
    emit changed(false);
}

void BlackScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}
