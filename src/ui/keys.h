#pragma once

// Every key of the window, in one table, and the one filter that acts on them.

#include <QKeyCombination>
#include <QObject>
#include <functional>

class BlackScreen;
class QKeyEvent;
class QWidget;

namespace ui {

enum class KeyCommand {
    Draw,              // what the draw button does: start a roll, or stop it
    BlackScreen,       // the window black, or back
    ToggleFullScreen,  // full screen for a projector, or the window again
    LeaveFullScreen,   // the window again, where it is in full screen
    RedrawAbsent,      // the last winner is not here: void, and draw the position again (events from a file)
    SaveAs,            // save to a file and in a format chosen in the dialog, always (events from a file)
    Mute,              // the stage's sound off, or on again (events from a file)
    Guide,             // the guide in Chinese (events from a file)
    Nothing,  // a remote's back keys: they must not move the focus onto a button that loses the event
};

struct KeyBinding {
    QKeyCombination key;
    KeyCommand command;
};

// A presenter's remote sends PageDown (forward), PageUp (back), B or "." (black screen); its other keys, and
// a keyboard's, are Enter, the arrows, F11 and Escape. Where the focus is on a button, Enter and Space press
// it, as Qt's buttons do (Space presses neither 退出 nor 清空记录); in the winner list, the arrows and PageUp
// move from line to line, as a screen reader's user reviews it, and draw nothing.
inline constexpr KeyBinding kWindowKeys[] = {
    {Qt::Key_Return, KeyCommand::Draw},
    {Qt::Key_Enter, KeyCommand::Draw},
    {Qt::Key_PageDown, KeyCommand::Draw},
    {Qt::Key_Right, KeyCommand::Draw},
    {Qt::Key_Down, KeyCommand::Draw},
    {Qt::Key_B, KeyCommand::BlackScreen},
    {Qt::Key_Period, KeyCommand::BlackScreen},
    {Qt::Key_F11, KeyCommand::ToggleFullScreen},
    {Qt::ALT | Qt::Key_Return, KeyCommand::ToggleFullScreen},
    {Qt::ALT | Qt::Key_Enter, KeyCommand::ToggleFullScreen},
    {Qt::Key_Escape, KeyCommand::LeaveFullScreen},
    {Qt::Key_R, KeyCommand::RedrawAbsent},
    {Qt::Key_F12, KeyCommand::SaveAs},  // as office programs have it; no dialog's button answers it
    {Qt::Key_M, KeyCommand::Mute},
    {Qt::Key_F1, KeyCommand::Guide},
    {Qt::Key_Left, KeyCommand::Nothing},
    {Qt::Key_Up, KeyCommand::Nothing},
    {Qt::Key_PageUp, KeyCommand::Nothing},
};

// The window's keys: installed on the application, it sees every key of the window before any control does
// and runs the table's commands. A held key is one press: the window system repeats it as a release and a
// press of the same moment, which Qt marks as a repeat only when it finds both waiting together (a program
// busy rolling the number does not always let it); a press of the key just released, at the same
// millisecond, after it was held past the repeat's delay, is such a repeat and goes nowhere. While the
// window is black, a key only brings it back.
class WindowKeys final : public QObject {
    Q_OBJECT
public:
    WindowKeys(QWidget& window, BlackScreen& blackScreen, std::function<void(KeyCommand)> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isRepeat(const QKeyEvent& key);
    // A key pressed in a dialog open over the window: the dialog's, but for the black screen.
    bool dialogKey(const QWidget& widget, const QKeyEvent& key);
    // What the key does where the focus is, if the table's command is to run.
    static bool takenByFocus(const QKeyEvent& key, KeyCommand command);

    static constexpr quint64 kRepeatDelay = 150;  // ms; X servers wait 200 to 660 before the first repeat

    QWidget& m_window;
    BlackScreen& m_blackScreen;
    std::function<void(KeyCommand)> m_run;
    int m_pressedKey = 0;
    quint64 m_pressedAt = 0;
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};

}  // namespace ui
