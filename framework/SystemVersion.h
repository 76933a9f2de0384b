#pragma once

#include <windows.h>

// True on the Windows 95 family, version 4.0 to 4.9 (Windows 98 is 4.10).
// The answer is asked once and kept.
bool IsWindows95();

// The rule IsWindows95 applies to what GetVersionExW reported.
bool IsWindows95Version(const OSVERSIONINFOW& version);
