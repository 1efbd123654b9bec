#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The bytes of one line of a text file: the text in GB18030, which is GBK (code page 936) for every
// character GBK has, no byte-order mark, then CR LF. Nothing if no encoder for it can be had.
std::optional<QByteArray> gbkLine(const QString& text);

}  // namespace platform
