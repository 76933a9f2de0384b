#pragma once

#include <windows.h>

class ZCommandLine;

// The window named by the last "HWND:" option of commandLine (the letters in
// any case), or null when that option names no window or there is none.
HWND ParentWindowFromOptions(const ZCommandLine& commandLine);
