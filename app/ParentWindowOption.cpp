#include "ParentWindowOption.h"

#include <stdlib.h>

#include "ZCommandLine.h"

namespace {

const wchar_t hwndOption[] = L"HWND:";
const int hwndOptionLength = 5;

wchar_t AsciiUpper(wchar_t character)
{
    return character >= L'a' && character <= L'z' ? static_cast<wchar_t>(character - L'a' + L'A') : character;
}

// Only the letters A to Z fold: no locale can make another text match.
bool StartsWithHwndOption(const ZString& option)
{
    if (option.GetLength() < hwndOptionLength)
        return false;
    for (int i = 0; i < hwndOptionLength; ++i) {
        if (AsciiUpper(option[i]) != hwndOption[i])
            return false;
    }
    return true;
}

} // namespace

HWND ParentWindowFromOptions(const ZCommandLine& commandLine)
{
    HWND parent = nullptr;
    for (int i = 0; i < commandLine.GetOptionCount(); ++i) {
        const ZString option = commandLine.GetOption(i);
        if (!StartsWithHwndOption(option))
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
