#include "ParentWindowOption.h"

#include <stdlib.h>

#include "AsciiCase.h"
#include "ZCommandLine.h"

namespace {

const wchar_t hwndOption[] = L"HWND:";
const int hwndOptionLength = 5;

} // namespace

HWND ParentWindowFromOptions(const ZCommandLine& commandLine)
{
    HWND parent = nullptr;
    for (int i = 0; i < commandLine.GetOptionCount(); ++i) {
        const ZString option = commandLine.GetOption(i);
        if (!StartsWithIgnoringAsciiCase(option.c_str(), hwndOption))
            continue;
        // The run-time's conversion to a 32-bit long: white space and a sign
        // first, digits up to the first other character, none gives 0, and
        // values beyond the range are clamped.
        const long value = wcstol(option.c_str() + hwndOptionLength, nullptr, 10);
        // Window handles are 32-bit values, sign-extended in a 64-bit program.
        parent = reinterpret_cast<HWND>(static_cast<LONG_PTR>(value));
        if (!IsWindow(parent))
            parent = nullptr;
    }
    return parent;
}
