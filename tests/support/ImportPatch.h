#pragma once

// Puts replacement in the entry of this program's import address table that
// the loader bound to function of dll, so that the program's own calls of
// that function reach replacement. Returns the address the entry held, or
// null when the program does not import the function by name (nothing is
// changed then). Putting the returned address back undoes the patch.
void* ReplaceImport(const char* dll, const char* function, void* replacement);

// The name of the index-th function (from 0) that this program imports by
// name from dll, in the order of its import table; null past the last one.
const char* ImportedFunction(const char* dll, int index);
