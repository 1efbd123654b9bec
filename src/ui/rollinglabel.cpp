#include "rollinglabel.h"

#include <QEvent>
#include <QPainter>
#include <utility>

RollingLabel::RollingLabel(QWidget* parent) : QLabel(parent) {
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &RollingLabel::showPending);
}

void RollingLabel::setRolling(bool rolling) {
    m_rolling = rolling;
    if (!rolling) {
        m_frame.stop();
        const QString pending = std::exchange(m_pending, QString());
        if (!pending.isNull()) showNumber(pending);
    }
}

void RollingLabel::showNumber(const QString& number) {
    if (!m_rolling) {
        m_pending = QString();
        setText(number);
        repaint();  // the number frozen on the screen is the one recorded
        return;
    }
    m_pending = number;
    if (m_frame.isActive()) return;
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : kFrameMilliseconds;
    if (since >= kFrameMilliseconds)
        showPending();
    else
        m_frame.start(static_cast<int>(kFrameMilliseconds - since));
}

void RollingLabel::showPending() {
    if (m_pending.isNull()) return;
    setText(m_pending);  // a screen reader hears of it from QLabel: at most once a frame, as painted
    m_pending = QString();
    m_sinceFrame.start();
}

const QPixmap& RollingLabel::digit(int d, qreal height, qreal pad) {
    QPixmap& glyph = m_digits[d];
    if (glyph.isNull() || glyph.deviceIndependentSize().height() != height) {
        // Drawn as the label would draw it, centred on the label's height.
        const QString text(QLatin1Char(char('0' + d)));
        const qreal advance = QFontMetricsF(font()).horizontalAdvance(text);
        const qreal ratio = devicePixelRatioF();
        glyph = QPixmap((QSizeF(advance + 2 * pad, height) * ratio).toSize());
        glyph.setDevicePixelRatio(ratio);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(QRectF(pad, 0, advance, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return glyph;
}

void RollingLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) m_digits = {};
    QLabel::changeEvent(event);
}

void RollingLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!drawDigits(painter)) {
        painter.end();
        QLabel::paintEvent(event);
    }
}

bool RollingLabel::drawDigits(QPainter& painter) {
    const QString caption = text();
    if (caption.isEmpty() || frameStyle() != QFrame::NoFrame || alignment() != Qt::AlignCenter) return false;
    for (QChar c : caption) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }

    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const qreal pad = metrics.height() / 8;  // room for glyphs that reach past their advance
    qreal width = 0;
    for (QChar c : caption) width += metrics.horizontalAdvance(c);
    qreal x = area.left() + (area.width() - width) / 2;
    for (QChar c : caption) {
        const QPixmap& glyph = digit(c.unicode() - '0', area.height(), pad);
        painter.drawPixmap(QPointF(x - pad, area.top()), glyph);
        x += metrics.horizontalAdvance(c);
    }
    return true;
}
