#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace ui {

// The style's own drawing of a list's lines, kept: each line is drawn once by QStyledItemDelegate into a
// picture of its place, on the list's background, and what differs from that background (its text, most
// often) is copied from then on over the background the list has filled. Qt's list view draws every line in
// sight again when lines are added, and the style lays each line's text out afresh every time; the winner
// list gets two lines at every stop, in the frame of the frozen number. The same pixels, as the picture is
// drawn by the same code on the same background.
class CachedDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // A line's text and whatever else changes how it looks: the same text is a line hovered, or the
    // current line, as well as the lines of the same prize beside it.
    using Looks = std::pair<QString, int>;
    // The part of a line's picture that is not background, where it stands in the line, and its size.
    struct Line {
        QSize size;
        QPixmap picture;
        QPointF at;  // in the picture's pixels
    };
    static constexpr qsizetype kKept = 256;  // lines; the list shows about 40

    mutable QHash<Looks, Line> m_lines;
    // What every picture was drawn with: a change of any draws them all anew.
    mutable QFont m_font;
    mutable qint64 m_palette = 0;
    mutable qreal m_ratio = 0;
};

}  // namespace ui
