#pragma once

#include <QString>

// Whether the tests run as root, for whom permission bits stop nothing.
bool isRoot();

// Runs the current test function (and data row) again in a child process as an ordinary user, and waits for
// it this long. False where the child could not be started; otherwise true, with failure set where it failed.
bool rerunAsOrdinaryUser(int milliseconds, QString* failure);
