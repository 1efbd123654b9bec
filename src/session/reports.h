#pragma once

#include <QString>

namespace session {

// What the program says without a window: its text for the standard output and for the standard error, and
// its exit status (0 when all is well, 2 when not).
struct Report {
    QString out;
    QString error;
    int status = 0;
};

// prize-draw --check EVENT: what the event would draw, or what is wrong with it, for the day before the party
// or a script.
Report checkEventFile(const QString& file);

// prize-draw --verify EVENT RESULTS: whether every winner of a checkable draw's results follows from its
// revealed seed, the audience's digits and the event file.
Report verifyDrawFiles(const QString& eventFile, const QString& results);

}  // namespace session
