/*
 * Paints a push button as a picture stretched over nearly its whole area, on top of the style's
 * own bevel. Both the size reported to callers and the painting take the picture's place from
 * faceFor, so a picture prepared at that size is drawn without rescaling.
 */
#include "picturebutton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {}

void PictureButton::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

QRect PictureButton::faceFor(QSize button, bool pressed) {
    // The face is laid out for a 200-pixel button, and grows with it. Pressed, the picture sinks a little.
    const qreal scale = button.height() / 200.0;
    // At least one pixel, so the bevel still shows on small buttons: at height 40, 2 * 0.2 rounds
    // to 0 and becomes 1.
    const int margin = std::max(1, qRound(2 * scale));
    const int sink = pressed ? std::max(1, qRound(scale)) : 0;
    return QRect(QPoint(), button).adjusted(margin, margin, -margin, -margin).translated(sink, sink);
}

QRect PictureButton::face(bool pressed) const {
    return faceFor(size(), pressed);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    drawFace(painter, option);
}

void PictureButton::drawFace(QPainter& painter, const QStyleOptionButton& looks) {
    QStyleOptionButton option = looks;
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const qreal scale = height() / 200.0;
    const int margin = std::max(1, qRound(2 * scale));
    const QRect face = this->face(isDown());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(face, m_picture);

    if (!text().isEmpty()) {
        const int stripHeight = qRound(26 * scale);
        // QRect::bottom() is the last row inside, hence the + 1: at height 200 the face covers
        // rows 2 to 197 and the strip 172 to 197.
        const QRect strip(face.left(), face.bottom() - stripHeight + 1, face.width(), stripHeight);
        painter.fillRect(strip, QColor(0, 0, 0, 140));
        painter.setPen(Qt::white);
        painter.drawText(strip, Qt::AlignCenter, text());
    }
    // Painted after the caption, so that picture and strip fade together.
    if (!isEnabled()) painter.fillRect(face, QColor(255, 255, 255, 120));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(margin, margin, -margin, -margin);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
