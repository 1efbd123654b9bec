#pragma once

#include <QPixmap>
#include <QProxyStyle>

namespace ui {

// The style's scroll bar, drawn from a kept picture of the bar without its slider: only the slider's stretch
// of the bar is drawn anew, the whole of the bar's drawing falling outside a picture of that stretch alone.
// The Fusion style paints a bar's groove and slider with gradients, a millisecond for the winner list's bar,
// whose slider moves at every stop. The same pixels: outside the stretch the slider changes none, inside it
// the style's own drawing is all there is. A bar that is hovered or pressed is drawn by the style as it is.
class ScrollBarStyle final : public QProxyStyle {
public:
    // Over a style of the kind the application has.
    ScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // What the kept picture was drawn for: a change of any draws it anew.
    struct Looks {
        QSize size;
        qint64 palette = 0;
        int state = 0;
        int direction = 0;
        friend bool operator==(const Looks&, const Looks&) = default;
    };

    mutable Looks m_looks;
    mutable QPixmap m_withoutSlider;
};

}  // namespace ui
