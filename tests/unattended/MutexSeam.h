#pragma once

#include <windows.h>

// The seam's part that answers the program's calls on the association mutex
// (see MutexSeam.cpp); the registry seam sets it up before the program starts.
// signal sets the steering test's event <events><suffix>.
bool SeamTheMutex(const wchar_t* root, DWORD lockWait, void (*signal)(const wchar_t* suffix));

// The index-th named mutex of the run (the lock first, then the older
// versions' mutex) as the program named it, null past the last (empty for
// the lock of a run that made none); and how the
// run came to hold it ("never" past the last).
const wchar_t* SeamedLockName(int index);
const char* SeamedLockTaken(int index);
