/*
 * Encodes text as UTF-8 with libqrencode and copies its square grid of modules, one byte each,
 * into a greyscale image.
 */
#include "qrcode.h"

#include <qrencode.h>
#include <memory>

namespace ui {

QImage qrCode(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest code that fits.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return {};
    constexpr int kQuiet = 4;
    // The smallest code, 21 modules wide, gives 29 pixels.
    const int side = code->width + 2 * kQuiet;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(0xFF);
    for (int y = 0; y < code->width; ++y) {
        uchar* line = image.scanLine(y + kQuiet);
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module says whether it is dark.
            if (code->data[y * code->width + x] & 1) line[x + kQuiet] = 0;
        }
    }
    return image;
}

}  // namespace ui
