#pragma once

#include <windows.h>

// The seam's part that answers the program's calls on the association mutex
// (see MutexSeam.cpp); the registry seam sets it up before the program starts.
// signal sets the steering test's event <events><suffix>.
bool SeamTheMutex(const wchar_t* root, DWORD lockWait, void (*signal)(const wchar_t* suffix));

// The mutex's name as the program gave it, and how the run came to hold it.
const wchar_t* SeamedLockName();
const char* SeamedLockTaken();
