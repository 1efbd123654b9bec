#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace ui {

// The mascot's JPEG scaled for a place of this size in pixels, no larger than the JPEG. The build scales it
// so for the design's places (src/tools/design-pictures.cpp); the window, for any other.
inline QImage scaledMascot(const QImage& jpeg, QSize pixels) {
    return jpeg.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Where the build leaves the mascot scaled for a place of this size: 32-bit pixels (QImage::Format_RGB32),
// row after row, in the program's resources.
inline QString prescaledMascotPath(QSize pixels) {
    return QStringLiteral(":/pictures/mascot-%1x%2.rgb32").arg(pixels.width()).arg(pixels.height());
}

}  // namespace ui
