#pragma once

#include <QGroupBox>

// A group box that draws the Fusion style's frame itself, pixel for pixel as the style draws it, but without
// stretching the frame picture's faint centre over the whole box: that costs the style a millisecond or two
// of the first frame for each large box. Under another style the style draws the box as usual.
class GroupBox final : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    // Whether the frame can be drawn so: the style's picture is where Qt kept it, its centre one colour.
    static bool drawsFrameItself();

protected:
    void paintEvent(QPaintEvent* event) override;
};
