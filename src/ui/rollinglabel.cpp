#include "rollinglabel.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <utility>

RollingLabel::RollingLabel(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &RollingLabel::showPending);
}

void RollingLabel::setRolling(bool rolling) {
    m_rolling = rolling;
    if (!rolling) {
        // A pick not yet painted is dropped: the stop shows its own number next, painted once.
        m_frame.stop();
        m_pending = QString();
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

const QPixmap& RollingLabel::digit(int d, int height, int pad) {
    QPixmap& glyph = m_digits[d];
    // Kept in device pixels: at a fractional scale a height in logical pixels never compares equal twice.
    if (glyph.isNull() || glyph.height() != height) {
        // Drawn as the label would draw it, centred on the label's height, on the label's own background:
        // an opaque picture is copied to the screen as it is, with nothing to blend.
        const QString text(QLatin1Char(char('0' + d)));
        const qreal ratio = devicePixelRatioF();
        const qreal advance = QFontMetricsF(font()).horizontalAdvance(text) * ratio;
        glyph = QPixmap(qCeil(advance) + 2 * pad, height);
        glyph.fill(palette().color(QPalette::Window));
        QPainter painter(&glyph);
        painter.scale(ratio, ratio);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(QRectF(pad / ratio, 0, advance / ratio, height / ratio),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return glyph;
}

void RollingLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) m_digits = {};
    QLabel::changeEvent(event);
}

void RollingLabel::paintEvent(QPaintEvent* event) {
    // The label paints every pixel of itself, so that nothing beneath it is painted again at every frame.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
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

    // Everything in device pixels, so that every digit is a plain copy at a whole pixel.
    const qreal ratio = devicePixelRatioF();
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const int pad = qCeil(metrics.height() / 8 * ratio);  // room for glyphs that reach past their advance
    const int top = qRound(area.top() * ratio);
    const int height = qRound(area.height() * ratio);
    qreal width = 0;
    for (QChar c : caption) width += metrics.horizontalAdvance(c);
    qreal x = (area.left() + (area.width() - width) / 2) * ratio;
    painter.save();
    painter.resetTransform();
    painter.scale(1 / ratio, 1 / ratio);
    for (int i = 0; i < caption.size(); ++i) {
        const QPixmap& glyph = digit(caption.at(i).unicode() - '0', height, pad);
        const qreal next = x + metrics.horizontalAdvance(caption.at(i)) * ratio;
        // Each digit cut to its own advance, the first and the last with their margins, so that an opaque
        // digit never covers its neighbour.
        const int left = i == 0 ? qRound(x) - pad : qRound(x);
        const int right = i == caption.size() - 1 ? qRound(next) + pad : qRound(next);
        const int from = left - (qRound(x) - pad);
        painter.drawPixmap(QPoint(left, top), glyph, QRect(from, 0, right - left, height));
        x = next;
    }
    painter.restore();
    return true;
}
