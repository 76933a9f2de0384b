#pragma once

#include <windows.h>

// The position that centres window over reference, kept inside the screen.
// A reference that is null, hidden or not a window means the primary
// screen. Returns 1 and stores x and y, or 0 (storing nothing) when window
// is not a window or is minimised or maximised.
int GetCenteredPosition(HWND window, HWND reference, int* x, int* y);

// Moves window to GetCenteredPosition's place without changing its size or Z
// order; what SetWindowPos returned, or 0 when there was no place.
int CenterWindowOver(HWND window, HWND reference);
