#include "console.h"

#include <QString>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace platform {
namespace {

void write(std::FILE* stream, const QString& text) {
    std::fflush(stream);
#ifdef Q_OS_WIN
    // A console is given the characters themselves: its code page would read UTF-8's bytes one by one.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        WriteConsoleW(handle, text.utf16(), DWORD(text.size()), &written, nullptr);
        return;
    }
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

QStringList arguments(int argc, char* argv[]) {
    QStringList list;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) list << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
#endif
    return list;
}

void useParentConsole() {
#ifdef Q_OS_WIN
    // Output redirected to a file or a pipe stays there.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
#endif
}

void writeOut(const QString& text) {
    write(stdout, text);
}

void writeError(const QString& text) {
    write(stderr, text);
}

}  // namespace platform
