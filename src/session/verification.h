#pragma once

#include "draw/event.h"

#include <QString>

namespace session {

// What a check of a checkable draw's results found: whether every winner follows from the revealed seed,
// the audience's digits and this event, and what to say (the first position that differs, where one does).
struct Verification {
    bool holds = false;
    QString said;
};

// Checks a results table of a checkable draw of this event (.csv or .xlsx as the program saves it, or .xlsx,
// .ods and .csv as a spreadsheet saves it back): the whole schedule, every winner recomputed, the redraws of
// absent winners included, each row's prize and name, the receipt. What it says on success is what a
// sceptic compares with what was posted, called out and photographed.
Verification verifyResults(const draw::Event& event, const QString& resultsFile);

}  // namespace session
