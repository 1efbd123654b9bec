/*
 * Paints list lines from stored pictures. paint drops the whole store when font, palette or pixel
 * ratio changes, then looks the line up by text and state; on a miss the base class draws it into
 * an image, drawnPart finds the rectangle worth keeping, and that piece is stored with its offset.
 * Hit or miss, the piece is then drawn at the line's place.
 */
#include "cacheddelegate.h"

#include <QPainter>

namespace ui {
namespace {

// Where a line's picture differs from the background it was drawn on: the line's text, most often.
QRect drawnPart(const QImage& picture, QRgb background) {
    // The edges start inverted, so right stays -1 if no pixel differs. Differing pixels at (3,2)
    // and (7,5) give a rectangle 5 wide and 4 high, both corners included.
    const int width = picture.width(), height = picture.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (row[x] == background) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void CachedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const qreal ratio = painter->device()->devicePixelRatioF();
    if (option.font != m_font || option.palette.cacheKey() != m_palette || ratio != m_ratio) {
        m_lines.clear();
        m_font = option.font;
        m_palette = option.palette.cacheKey();
        m_ratio = ratio;
    }
    // Whatever else changes how a line looks tells its pictures apart.
    constexpr QStyle::State kLooks = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled |
                                     QStyle::State_Active | QStyle::State_MouseOver;
    const Looks looks{index.data(Qt::DisplayRole).toString(), int(option.state & kLooks)};
    // Clearing must come before the reference below is taken, as it would leave that dangling. A
    // 257th look empties the store; a known one does not.
    if (m_lines.size() >= kKept && !m_lines.contains(looks)) m_lines.clear();
    Line& line = m_lines[looks];
    // A new entry has an invalid size, so it is drawn here, as is a line whose size has changed.
    if (line.size != option.rect.size() || line.size.isEmpty()) {
        const QColor background = option.palette.color(QPalette::Base);
        QImage whole(option.rect.size() * ratio, QImage::Format_RGB32);
        whole.setDevicePixelRatio(ratio);
        whole.fill(background);
        {
            QPainter into(&whole);
            QStyleOptionViewItem there = option;
            // Drawn at the origin, the picture serves any row with the same look.
            there.rect.moveTo(0, 0);
            QStyledItemDelegate::paint(&into, there, index);
        }
        const QRect part = drawnPart(whole, background.rgb());
        // For a line that is all background, part is null and copy takes the whole image, at
        // offset (0,0).
        line = {option.rect.size(), QPixmap::fromImage(whole.copy(part)), part.topLeft()};
        line.picture.setDevicePixelRatio(ratio);
    }
    // The offset is in device pixels: at ratio 2, (16,6) becomes (8,3) in the painter's units.
    if (!line.picture.isNull())
        painter->drawPixmap(QPointF(option.rect.topLeft()) + line.at / ratio, line.picture);
}

}  // namespace ui
