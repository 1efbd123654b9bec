/*
 * Lays out and paints several winners in a grid that is worked out afresh at each paint. The
 * setters change the list or the name font and ask for a repaint; a change to the list also renews
 * the accessible name. grid() tries each column count and keeps the one with the largest text, and
 * paintEvent() places the cells by it. Both share the line height and the name's proportion, so
 * text is drawn as it was measured.
 */
#include "winnersgrid.h"

#include <QPainter>
#include <cmath>

namespace {

// A name is set at this part of its number's size, under it.
constexpr qreal kNameToNumber = 0.55;
// Room around the text within its cell, and between lines.
constexpr qreal kFill = 0.9;
constexpr qreal kLineHeight = 1.15;

}  // namespace

WinnersGrid::WinnersGrid(QString absentMark, QWidget* parent)
    : QWidget(parent), m_absentMark(std::move(absentMark)), m_nameFont(font()) {
    setAutoFillBackground(true);
    setAccessibleDescription(QStringLiteral("这一次抽中的几位获奖者"));
}

void WinnersGrid::setWinners(QList<Winner> winners) {
    m_winners = std::move(winners);
    updateAccessibleName();
    update();
}

// Marks every entry with this number; a number not in the list changes nothing.
void WinnersGrid::markAbsent(const QString& number) {
    for (Winner& winner : m_winners) {
        if (winner.number == number) winner.absent = true;
    }
    updateAccessibleName();
    update();
}

void WinnersGrid::setNameFont(const QFont& font) {
    m_nameFont = font;
    update();
}

void WinnersGrid::updateAccessibleName() {
    QStringList lines;
    for (const Winner& winner : std::as_const(m_winners)) {
        QString line = winner.name.isEmpty() ? winner.number : winner.number + QLatin1Char(' ') + winner.name;
        if (winner.absent) line += QLatin1Char(' ') + m_absentMark;
        lines << line;
    }
    setAccessibleName(lines.join(QStringLiteral("，")));
}

WinnersGrid::Grid WinnersGrid::grid() const {
    const int count = int(m_winners.size());
    if (count == 0 || width() <= 0 || height() <= 0) return {};
    // The widest number and name, measured at a pixel size of 100, scale with the size they are set at.
    QFont numberFont = font();
    numberFont.setPixelSize(100);
    QFont nameFont = m_nameFont;
    nameFont.setPixelSize(100);
    const QFontMetricsF numberMetrics(numberFont), nameMetrics(nameFont);
    // Widths per pixel of text size. Starting at 1 keeps the divisor below above zero even when
    // the numbers are empty.
    qreal numberWidth = 1, nameWidth = 0;
    bool names = false;
    for (const Winner& winner : m_winners) {
        numberWidth = std::max(numberWidth, numberMetrics.horizontalAdvance(winner.number) / 100);
        // The mark takes the name's place, as in paintEvent(), so marking a winner absent can
        // change the size of all cells.
        const QString second = winner.absent ? m_absentMark : winner.name;
        nameWidth = std::max(nameWidth, nameMetrics.horizontalAdvance(second) / 100 * kNameToNumber);
        names = names || !second.isEmpty();
    }
    // With names a cell needs 1.15 * 1.55 = 1.7825 times the number's size in height, so 90 usable
    // pixels allow numbers of about 50.
    const qreal lines = names ? kLineHeight * (1 + kNameToNumber) : kLineHeight;
    // pixelSize() is -1 for a font set in points; the point size is then the upper limit.
    const qreal largest = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF();
    Grid best;
    for (int columns = 1; columns <= count; ++columns) {
        // Rounded up: five winners in two columns take three rows.
        const int rows = (count + columns - 1) / columns;
        const qreal cellWidth = width() / qreal(columns) * kFill, cellHeight = height() / qreal(rows) * kFill;
        const qreal pixels =
            std::min({largest, cellHeight / lines, cellWidth / std::max(numberWidth, nameWidth)});
        // Strictly larger, so that of equal sizes the one with fewer columns stays.
        if (pixels > best.numberPixels) best = {columns, rows, pixels};
    }
    return best;
}

void WinnersGrid::paintEvent(QPaintEvent*) {
    const Grid cells = grid();
    // An empty list or a widget without area gives a size of 0, and only the background is left.
    if (cells.numberPixels <= 0) return;
    QPainter painter(this);
    QFont numberFont = font();
    // Cutting to a whole number could give 0, which QFont does not accept as a pixel size.
    numberFont.setPixelSize(std::max(1, int(cells.numberPixels)));
    QFont nameFont = m_nameFont;
    nameFont.setPixelSize(std::max(1, int(cells.numberPixels * kNameToNumber)));
    const qreal cellWidth = width() / qreal(cells.columns), cellHeight = height() / qreal(cells.rows);
    const qreal numberLine = cells.numberPixels * kLineHeight;
    const qreal nameLine = cells.numberPixels * kNameToNumber * kLineHeight;
    const QColor ink = palette().color(foregroundRole());
    const QColor absentInk(0x80, 0x80, 0x80);
    for (int i = 0; i < m_winners.size(); ++i) {
        const Winner& winner = m_winners.at(i);
        // The last row's cells, where it is not full, stand in its middle.
        const int row = i / cells.columns, column = i % cells.columns;
        // Five winners in three columns leave two in the last row, which starts (3 - 2) / 2 = half
        // a cell further in.
        const int inRow = row == cells.rows - 1 ? int(m_winners.size()) - row * cells.columns : cells.columns;
        const qreal left = (column + (cells.columns - inRow) / 2.0) * cellWidth;
        const QString second = winner.absent ? m_absentMark : winner.name;
        // Without a second line the number alone is centred in its cell, even where its neighbours
        // have names.
        const qreal textHeight = numberLine + (second.isEmpty() ? 0 : nameLine);
        const qreal top = row * cellHeight + (cellHeight - textHeight) / 2;
        painter.setPen(winner.absent ? absentInk : ink);
        painter.setFont(numberFont);
        painter.drawText(QRectF(left, top, cellWidth, numberLine), Qt::AlignCenter, winner.number);
        if (second.isEmpty()) continue;
        painter.setFont(nameFont);
        painter.drawText(QRectF(left, top + numberLine, cellWidth, nameLine), Qt::AlignCenter, second);
    }
}
