#pragma once

#include <QObject>

namespace ui {

// One press for a held key, wherever the keys go (buttons, the window, its shortcuts). The window system
// repeats a held key as a release and a press of the same moment; Qt marks them as a repeat only when it
// finds both waiting together, which a program busy rolling the number does not always let it. A press of
// the key just released, at the same millisecond, after it was held down past the repeat's delay, is such a
// repeat, and goes nowhere.
class HeldKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr quint64 kRepeatDelay = 150;  // ms; X servers wait 200 to 660 before the first repeat

    int m_pressedKey = 0;
    quint64 m_pressedAt = 0;
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};

}  // namespace ui
