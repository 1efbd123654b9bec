#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace ui {

// The style's own drawing of a list's lines, kept: each line is drawn once by QStyledItemDelegate into a
// picture of its place, on the list's background, and copied from then on. Qt's list view draws every line
// in sight again when lines are added, and the style lays each line's text out afresh every time; the winner
// list gets two lines at every stop, in the frame of the frozen number. The same pixels, as the picture is
// drawn by the same code on the same background.
class CachedDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    static constexpr qsizetype kKept = 256;  // lines; the list shows about 40
    mutable QHash<QString, QPixmap> m_lines;
};

}  // namespace ui
