#include "cacheddelegate.h"

#include <QPainter>

namespace ui {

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
    const QString text = index.data(Qt::DisplayRole).toString();
    const int state = int(option.state & kLooks);
    if (m_lines.size() >= kKept && !m_lines.contains(text)) m_lines.clear();
    Line& line = m_lines[text];
    if (line.picture.isNull() || line.size != option.rect.size() || line.state != state) {
        line = {option.rect.size(), state, QPixmap(option.rect.size() * ratio)};
        line.picture.setDevicePixelRatio(ratio);
        line.picture.fill(option.palette.color(QPalette::Base));
        QPainter into(&line.picture);
        QStyleOptionViewItem there = option;
        there.rect.moveTo(0, 0);
        QStyledItemDelegate::paint(&into, there, index);
    }
    painter->drawPixmap(option.rect.topLeft(), line.picture);
}

}  // namespace ui
