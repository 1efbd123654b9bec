/*
 * Paints the label's text line by line itself, at a step that shrinks once the lines no longer fit
 * the height.
 */
#include "spacedlabel.h"

#include <QPainter>
#include <QRegularExpression>

void SpacedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QStringList lines = text().split(QRegularExpression(QStringLiteral("\r\n|\n")));
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    // Five lines with a spacing of 30 in a height of 120 step by 24. Empty text still splits into
    // one line, so the divisor is never zero.
    const qreal step = std::min(metrics.lineSpacing(), area.height() / lines.size());
    const qreal top = area.top() + (area.height() - step * lines.size()) / 2;
    painter.setPen(palette().color(foregroundRole()));
    for (int i = 0; i < lines.size(); ++i) {
        const qreal lineTop = top + i * step + (step - metrics.height()) / 2;
        const QRectF line(area.left(), lineTop, area.width(), metrics.height());
        painter.drawText(line, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, lines.at(i));
    }
}
