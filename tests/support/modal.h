#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace modal {

// Acts on the next modal window once it is active and has a focus widget, from within its own event loop.
// A window that has not come up within the timeout is reported by timedOut().
void onNext(std::function<void(QWidget*)> act, int timeoutMs = 10000);
bool timedOut();

// Types text into the focus widget one key event a character, so that Chinese text arrives too.
void type(QWidget* window, const QString& text);

}  // namespace modal
