#pragma once

#include "ZString.h"

// The ProgID that the running account's own choice names for extension,
// where it wins over the machine's classes: on Windows the program that opens
// a file is the user's before it is the machine's. Empty when the account has
// no choice of its own for the type, or when its choice names the editor's
// own ProgID for the type. Reads, never writes.
ZString OwnChoiceProgId(const wchar_t* extension);
