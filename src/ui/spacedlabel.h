#pragma once

#include <QLabel>

// A label of several lines whose line spacing shrinks, when it must, so that every line fits its height.
// The substitute Chinese faces have more leading than the faces the layout was made for, and a plain label
// would cut off its first and last lines.
class SpacedLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
