#pragma once

#include "FileTypes.h"
#include "ZString.h"

// The ProgID that the running account's own choice names for the type's
// extension, where it wins over the machine's classes: on Windows the program
// that opens a file is the user's before it is the machine's. Empty when the
// account has no choice of its own for the type, or when its choice names the
// type's own ProgID, the editor's. Reads, never writes.
ZString OwnChoiceProgId(const ZFileType& type);
