#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace draw {
struct Event;
}

namespace session {

// What the program says without a window: its text for the standard output and for the standard error, and
// its exit status (0 when all is well, 2 when not).
struct Report {
    QString out;
    QString error;
    int status = 0;
};

// prize-draw --check EVENT: what the event would draw, or what is wrong with it, for the day before the party
// or a script; with what more is to be said of a readable event (how its stage reads), if anything.
Report checkEventFile(const QString& file, const std::function<QStringList(const draw::Event&)>& more = {});

// prize-draw --verify EVENT RESULTS: whether every winner of a checkable draw's results follows from its
// revealed seed, the audience's digits and the event file.
Report verifyDrawFiles(const QString& eventFile, const QString& results);

}  // namespace session
