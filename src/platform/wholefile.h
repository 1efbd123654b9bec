#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace platform {

// Why a file could not be read whole.
enum class WholeFileFault {
    Missing,
    NotAFile,  // a folder, a pipe, a device: there, but no file to read
    TooLarge,
    Unreadable,
};

// The whole of a file that can be read and holds no more than limit bytes, whatever it says its size is
// (files of /proc say 0 and go on). Never a pipe, a device or a folder, and never waiting where reading would
// wait (/proc/kmsg waits for the kernel's next message).
std::variant<QByteArray, WholeFileFault> readWholeFile(const QString& path, qint64 limit);

// What the operator reads of a fault of a file of this kind ("活动文件", "参与者文件"), whose limit is shown
// as limitText ("64 MB").
QString wholeFileFaultText(WholeFileFault fault, const QString& kind, const QString& limitText);

}  // namespace platform
