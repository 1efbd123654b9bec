#include "picturebutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QPixmap& picture, QWidget* parent)
    : QPushButton(parent), m_picture(picture) {}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Pressed, the picture sinks by a pixel.
    const int sink = isDown() ? 1 : 0;
    const QRect face = rect().adjusted(2, 2, -2, -2).translated(sink, sink);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(face, m_picture);

    if (!text().isEmpty()) {
        const QRect strip(face.left(), face.bottom() - 25, face.width(), 26);
        painter.fillRect(strip, QColor(0, 0, 0, 140));
        painter.setPen(Qt::white);
        painter.drawText(strip, Qt::AlignCenter, text());
    }
    if (!isEnabled()) painter.fillRect(face, QColor(255, 255, 255, 120));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
