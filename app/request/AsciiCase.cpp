#include "AsciiCase.h"

wchar_t AsciiUpper(wchar_t character)
{
    return character >= L'a' && character <= L'z' ? static_cast<wchar_t>(character - L'a' + L'A') : character;
}

bool StartsWithIgnoringAsciiCase(const wchar_t* text, const wchar_t* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        if (AsciiUpper(*text) != AsciiUpper(*prefix))
            return false;
    }
    return true;
}

bool EqualsIgnoringAsciiCase(const wchar_t* text, const wchar_t* other)
{
    for (; *text || *other; ++text, ++other) {
        if (AsciiUpper(*text) != AsciiUpper(*other))
            return false;
    }
    return true;
}
