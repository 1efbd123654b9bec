#include "heldkeys.h"

#include <QKeyEvent>

namespace ui {

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            m_releasedKey = key->key();
            m_releasedAt = key->timestamp();
            break;
        }
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // No hand lets a key go and presses it again in the same millisecond, once it has held it down
            // for longer than the window system waits before it repeats.
            const bool repeated =
                key->isAutoRepeat() ||
                (key->key() == m_releasedKey && key->key() == m_pressedKey &&
                 key->timestamp() == m_releasedAt && m_releasedAt - m_pressedAt >= kRepeatDelay);
            if (repeated) {
                if (event->type() == QEvent::ShortcutOverride) event->accept();  // and no shortcut either
                return true;
            }
            m_pressedKey = key->key();
            m_pressedAt = key->timestamp();
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
