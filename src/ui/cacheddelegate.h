#pragma once

#include <QFont>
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
    // A line's picture, and what it was drawn for besides its text.
    struct Line {
        QSize size;
        int state = 0;
        QPixmap picture;
    };
    static constexpr qsizetype kKept = 256;  // lines; the list shows about 40

    mutable QHash<QString, Line> m_lines;  // by text
    // What every picture was drawn with: a change of any draws them all anew.
    mutable QFont m_font;
    mutable qint64 m_palette = 0;
    mutable qreal m_ratio = 0;
};

}  // namespace ui
