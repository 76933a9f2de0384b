#pragma once

#include <windows.h>

// The classes that the utility reads and changes: the machine's own,
// HKEY_LOCAL_MACHINE\Software\Classes, never HKEY_CLASSES_ROOT. On Windows
// that root merges the classes of the user who runs the program over the
// machine's, and a write to a key that the user's classes hold lands there:
// one type would be split between the two, half of it out of sight of every
// other account (LocalSystem, which runs an installer's actions, included).
//
// The key is opened on the first call, for reading and writing, and every
// later call of the run gets the same one. It is null when it cannot be
// opened, with the error for GetLastError, on that call and every later one;
// every registry function then fails on it, and nothing is written anywhere.
//
// No registry view is asked for: below Software\Classes, extensions and
// ProgIDs are one key for 32-bit and 64-bit programs alike, as they were
// through HKEY_CLASSES_ROOT.
HKEY MachineClasses();

// HKEY_LOCAL_MACHINE\Software in the 64-bit view, where the editor's
// registration as a program lives (EditorRegistration.h), opened as
// MachineClasses is.
HKEY MachineSoftware();

// Closes both keys; the next calls open them again.
void CloseMachineClasses();
