#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The bytes of one line of a text file: the text in GBK (code page 936), no byte-order mark, then CR LF.
// Nothing if the text holds a character that GBK cannot represent.
std::optional<QByteArray> gbkLine(const QString& text);

}  // namespace platform
