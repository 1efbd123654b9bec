#include "cacheddelegate.h"

#include <QPainter>

namespace ui {

void CachedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Whatever changes how a line looks tells its pictures apart.
    constexpr QStyle::State kLooks = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled |
                                     QStyle::State_Active | QStyle::State_MouseOver;
    const QString key = line.text + QLatin1Char('\n') + QString::number(line.rect.width()) +
                        QLatin1Char('x') + QString::number(line.rect.height()) + QLatin1Char(' ') +
                        QString::number(int(line.state & kLooks)) + QLatin1Char(' ') +
                        QString::number(line.palette.cacheKey()) + QLatin1Char(' ') + QString::number(ratio) +
                        QLatin1Char(' ') + line.font.key();
    auto kept = m_lines.constFind(key);
    if (kept == m_lines.constEnd()) {
        if (m_lines.size() >= kKept) m_lines.clear();
        QPixmap picture(line.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(line.palette.color(QPalette::Base));
        QPainter into(&picture);
        QStyleOptionViewItem there = option;
        there.rect.moveTo(0, 0);
        QStyledItemDelegate::paint(&into, there, index);
        kept = m_lines.insert(key, picture);
    }
    painter->drawPixmap(option.rect.topLeft(), *kept);
}

}  // namespace ui
