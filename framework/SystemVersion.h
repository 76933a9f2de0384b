#pragma once

#include <windows.h>

// What GetVersionExW reports of the system. From Windows 8.1 on, it tells a
// version apart only for a program whose manifest names it as supported;
// for others it says 6.2.
bool ReadSystemVersion(OSVERSIONINFOW& version);

// True on the Windows 95 family, version 4.0 to 4.9 (Windows 98 is 4.10).
// The answer is asked once and kept.
bool IsWindows95();

// The rule IsWindows95 applies to what GetVersionExW reported.
bool IsWindows95Version(const OSVERSIONINFOW& version);
