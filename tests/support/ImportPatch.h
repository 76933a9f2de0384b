#pragma once

#include <windows.h>

// Puts replacement in the entry of this program's import address table that
// the loader bound to function of dll, so that the program's own calls of
// that function reach replacement. Returns the address the entry held, or
// null when the program does not import the function by name (nothing is
// changed then). Putting the returned address back undoes the patch.
void* ReplaceImport(const char* dll, const char* function, void* replacement);

// Puts replacement in every entry of module's import address table that the
// loader bound to function, under whatever name and from whatever DLL module
// imports it (a forwarded export is bound to the function it names), so that
// module's own calls reach replacement. Returns how many entries it replaced.
int RedirectImports(HMODULE module, void* function, void* replacement);

// The name of the index-th function (from 0) that this program imports by
// name from dll, in the order of its import table; null past the last one.
const char* ImportedFunction(const char* dll, int index);

// ReplaceImport for a function of a known type: the function the entry held
// goes to real (null when the program does not import it). True when the
// entry was replaced.
template <typename Function>
bool WrapImport(const char* dll, const char* function, Function*& real, Function* replacement)
{
    real = reinterpret_cast<Function*>(ReplaceImport(dll, function, reinterpret_cast<void*>(replacement)));
    return real != nullptr;
}

// One entry of a table of imports that a seam replaces, each of its own type:
// where the replaced function goes, and what replaces it.
struct ImportWrapper {
    const char* function;
    void** real;
    void* replacement;
};

template <typename Function>
ImportWrapper Wrapper(const char* function, Function*& real, Function* replacement)
{
    return ImportWrapper{function, reinterpret_cast<void**>(&real), reinterpret_cast<void*>(replacement)};
}
