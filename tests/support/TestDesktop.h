#pragma once

#include <string>

// Puts this thread on a desktop of its own, made for this process. Focus,
// activation and the foreground window belong to a desktop, so test
// programs that run at the same time cannot take them from one another.
// Returns false, and says why on stderr, when the desktop cannot be had.
bool UseDesktopOfOwn();

// Closes what UseDesktopOfOwn started for the desktop; called when the tests
// are over.
void LeaveDesktopOfOwn();

// The full name ("window station\desktop") of this thread's desktop, for
// the programs a test starts: they share it with the test.
std::wstring ThreadDesktopName();
