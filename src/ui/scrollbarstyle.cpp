#include "scrollbarstyle.h"

#include "programstyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

namespace ui {

ScrollBarStyle::ScrollBarStyle() : QProxyStyle(drawingStyleName(QApplication::style())) {}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Whole pixels only, the slider's stretch across the bar, at rest.
    if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Vertical ||
        bar->subControls != QStyle::SubControls(SC_All) || bar->activeSubControls != SC_None ||
        (bar->state & (State_Sunken | State_MouseOver)) || painter->device()->devicePixelRatioF() != 1 ||
        styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect whole = bar->rect;
    const auto drawn = [&](const QRect& part, QStyle::SubControls parts) {
        // Opaque, as the bar is: copied as it is, not blended.
        QPixmap picture(part.size());
        picture.fill(bar->palette.color(QPalette::Button));
        QPainter into(&picture);
        into.translate(-part.topLeft());
        QStyleOptionSlider drawnParts = *bar;
        drawnParts.subControls = parts;
        QProxyStyle::drawComplexControl(control, &drawnParts, &into, widget);
        return picture;
    };
    const Looks looks{whole.size(), bar->palette.cacheKey(), int(bar->state), int(bar->direction)};
    if (m_withoutSlider.isNull() || looks != m_looks) {
        m_looks = looks;
        m_withoutSlider = drawn(whole, QStyle::SubControls(SC_All) & ~SC_ScrollBarSlider);
    }
    painter->drawPixmap(whole.topLeft(), m_withoutSlider);
    // The slider's outline reaches a pixel past its place; two lines more on each side for safety.
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (slider.isEmpty()) return;
    const QRect stretch =
        QRect(whole.left(), slider.top() - 3, whole.width(), slider.height() + 6).intersected(whole);
    painter->drawPixmap(stretch.topLeft(), drawn(stretch, SC_All));
}

}  // namespace ui
