#pragma once

#include <QImage>
#include <QString>

namespace ui {

// A QR code of text (libqrencode, error correction level M): one pixel a module, black on white, with the
// quiet zone of four modules that readers need around it. Drawn larger, it is to be scaled without
// smoothing. A null image for a text too long for any QR code.
QImage qrCode(const QString& text);

}  // namespace ui
