#include "gbk.h"

#include <QStringEncoder>

namespace platform {

std::optional<QByteArray> gbkLine(const QString& text) {
    // Qt's own converter table has no GBK; the ICU-backed encoder found by name does.
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    bytes.append("\r\n");
    return bytes;
}

}  // namespace platform
