#include "gbk.h"

#include <QStringEncoder>

namespace platform {

std::optional<QByteArray> gbkLine(const QString& text) {
    // GB18030 writes the same bytes as GBK for every character GBK has, and can hold every other: a name
    // from outside never fails a save. Qt's own converter table has neither; the ICU-backed encoder found
    // by name has both.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    bytes.append("\r\n");
    return bytes;
}

}  // namespace platform
