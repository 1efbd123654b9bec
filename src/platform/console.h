#pragma once

#include <QStringList>

class QString;

namespace platform {

// The program's command line, before the application is made: on Windows as the system has it in UTF-16
// (the bytes of argv are in the code page, which has no room for every name), elsewhere argv decoded.
QStringList arguments(int argc, char* argv[]);

// A program started from a terminal writes to it: on Windows a windowed program has no console of its own,
// and takes its parent's (a command prompt's) where its output is not redirected. Elsewhere nothing needs
// doing.
void useParentConsole();

// Writes text to the standard output, or to the standard error: to a console as its characters, whatever its
// code page (a Chinese Windows' is 936); to a file or a pipe as UTF-8.
void writeOut(const QString& text);
void writeError(const QString& text);

}  // namespace platform
