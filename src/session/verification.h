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

// Checks a results table (.csv or .xlsx, as the program saves it) of a checkable draw of this event,
// recomputing every winner, the redraws of absent winners included.
Verification verifyResults(const draw::Event& event, const QString& resultsFile);

}  // namespace session
