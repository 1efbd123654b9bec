/*
 * Paints a push button as a picture inset in the style's bevel, with its caption on a dark strip
 * along the bottom. A paint event collects whatever the look depends on into a key and draws the
 * face only when the cache holds no pixmap for that key; otherwise it just copies the stored one.
 * The same inset and sink rule places the picture for painting and for callers asking where it
 * lies.
 */
#include "picturebutton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {
    // Every pixel is its own, its parent's background included: nothing beneath is drawn again.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureButton::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

QRect PictureButton::faceFor(QSize button, bool pressed) {
    // The face is laid out for a 200-pixel button, and grows with it. Pressed, the picture sinks a little.
    const qreal scale = button.height() / 200.0;
    // At least one pixel, so a small button keeps its bevel visible. A 200 x 200 button gets a
    // margin of 2 and a 196 x 196 face, moved by 1 when pressed.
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
    const QWidget* parent = parentWidget();
    const QBrush background = parent ? parent->palette().brush(parent->backgroundRole()) : QBrush();
    const qreal ratio = devicePixelRatioF();
    // Anything new that changes the drawing must join this key, or a stale pixmap is shown.
    // Geometry includes the position, since the background is aligned to the parent.
    const Looks looks{int(option.state),    text(),
                      geometry(),           ratio,
                      palette().cacheKey(), parent ? parent->palette().cacheKey() : 0,
                      font().key(),         m_picture.cacheKey()};
    // Emptied before the reference below is taken, as clearing would invalidate it. The cache thus
    // holds at most 17 looks.
    if (m_drawn.size() > 16 && !m_drawn.contains(looks)) m_drawn.clear();
    QPixmap& drawn = m_drawn[looks];
    if (drawn.isNull()) {
        // Over the parent's background, as the parent fills it here; opaque where that is, so that it is
        // copied rather than blended.
        drawn = QPixmap(size() * ratio);
        // Lets the code below paint in widget coordinates: at ratio 1.5, 200 units cover 300
        // pixels.
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(background.isOpaque() ? background.color() : QColor(Qt::transparent));
        QPainter into(&drawn);
        // Puts the brush origin at the parent's corner, so a patterned background continues
        // without a seam.
        into.setBrushOrigin(-pos());
        into.fillRect(rect(), background);
        into.setFont(font());
        drawFace(into, option);
    }
    QPainter(this).drawPixmap(0, 0, drawn);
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
        // QRect's bottom is the last row inside, hence the + 1: a face on rows 2 to 197 gets its
        // strip on 172 to 197.
        const QRect strip(face.left(), face.bottom() - stripHeight + 1, face.width(), stripHeight);
        painter.fillRect(strip, QColor(0, 0, 0, 140));
        painter.setPen(Qt::white);
        painter.drawText(strip, Qt::AlignCenter, text());
    }
    // Painted after the caption, so that it fades too.
    if (!isEnabled()) painter.fillRect(face, QColor(255, 255, 255, 120));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(margin, margin, -margin, -margin);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
