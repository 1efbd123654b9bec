#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace draw {

// The controls the draw step drives: the big number, the prize label, the draw button and the timer.
class DrawView {
public:
    virtual ~DrawView() = default;

    // The caption of the big number label.
    virtual void showNumber(const QString& number) = 0;

    // The prize label: centred and wrapped from the first click on; a missing colour keeps the background.
    virtual void showPrize(const QString& prize, std::optional<QColor> background) = 0;

    virtual void setDrawButton(const QString& caption, bool enabled) = 0;

    // 0 stops the ticks; a positive period in milliseconds starts them.
    virtual void setTimerPeriod(int milliseconds) = 0;
};

}  // namespace draw
