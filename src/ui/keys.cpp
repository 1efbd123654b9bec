#include "keys.h"

#include "blackscreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <algorithm>

namespace ui {
namespace {

const KeyBinding* bindingOf(const QKeyEvent& key) {
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    const auto* found = std::find_if(std::begin(kWindowKeys), std::end(kWindowKeys),
                                     [&](const KeyBinding& binding) { return binding.key == pressed; });
    return found == std::end(kWindowKeys) ? nullptr : found;
}

// Whether a key brings the window back from the black screen: a press of any key but Shift, Ctrl, Alt and
// the like alone, which come first in a combination (Alt+C brings it back, and does not go on to clear).
bool bringsBack(const QKeyEvent& key) {
    if (key.type() != QEvent::KeyPress) return false;
    switch (key.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
            return false;
        default:
            return true;
    }
}

}  // namespace

WindowKeys::WindowKeys(QWidget& window, BlackScreen& blackScreen, std::function<void(KeyCommand)> run)
    : QObject(&window), m_window(window), m_blackScreen(blackScreen), m_run(std::move(run)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowKeys::isRepeat(const QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease) {
        m_releasedKey = key.key();
        m_releasedAt = key.timestamp();
        return false;
    }
    // No hand lets a key go and presses it again in the same millisecond, once it has held it down for
    // longer than the window system waits before it repeats.
    const bool repeated =
        key.isAutoRepeat() || (key.key() == m_releasedKey && key.key() == m_pressedKey &&
                               key.timestamp() == m_releasedAt && m_releasedAt - m_pressedAt >= kRepeatDelay);
    if (!repeated && key.type() == QEvent::KeyPress) {
        m_pressedKey = key.key();
        m_pressedAt = key.timestamp();
    }
    return repeated;
}

bool WindowKeys::takenByFocus(const QKeyEvent& key, KeyCommand command) {
    const QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<const QListView*>(focus)) {
        const int k = key.key();
        return key.modifiers() == Qt::NoModifier &&
               (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right ||
                k == Qt::Key_PageUp);
    }
    // Enter presses the focused button (the draw button, or another the operator moved to with Tab).
    return command == KeyCommand::Draw && qobject_cast<const QPushButton*>(focus) &&
           (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

bool WindowKeys::dialogKey(const QWidget& widget, const QKeyEvent& key) {
    // While the black screen covers a dialog, a key only brings it back.
    if (m_blackScreen.isShown()) {
        if (bringsBack(key)) m_blackScreen.toggle();
        return true;
    }
    // A dialog's keys are its own, but for the black screen's where they type nothing (not in a name or the
    // audience's digits).
    const QWidget* focus = QApplication::focusWidget();
    const bool typing = focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
    const KeyBinding* binding = bindingOf(key);
    if (typing || !binding || binding->command != KeyCommand::BlackScreen || !widget.window()->isModal())
        return false;
    if (key.type() == QEvent::KeyPress && !key.isAutoRepeat()) m_blackScreen.cover(widget.window());
    return true;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (widget->window() != &m_window) return dialogKey(*widget, key);
    // Qt offers a key to the focused control as a ShortcutOverride first, then as the press: one press.
    if (type != QEvent::ShortcutOverride && isRepeat(key)) return true;
    if (type == QEvent::ShortcutOverride && key.isAutoRepeat()) return true;

    if (m_blackScreen.isShown()) {
        if (bringsBack(key)) m_blackScreen.toggle();
        event->accept();  // and no control acts on the key that brings the window back
        return true;
    }
    if (type == QEvent::ShortcutOverride) return false;
    const KeyBinding* binding = bindingOf(key);
    if (!binding) {
        // Space presses the focused button, but neither the exit nor the clear button: after a slip, Enter
        // would then leave the event or clear its list.
        const QString focus =
            QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        return key.key() == Qt::Key_Space && (focus == u"退出" || focus == u"清空所有记录");
    }
    if (takenByFocus(key, binding->command)) return false;
    if (type == QEvent::KeyPress) m_run(binding->command);
    return true;
}

}  // namespace ui
