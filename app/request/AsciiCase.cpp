#include "AsciiCase.h"

#include <wchar.h>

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

namespace {

// The look-alikes, each at the place of what it looks like in lookedLike.
// The tables are read a character at a time: alignas keeps the compiler
// from aligning them for speed, which costs padding.
// Only those of the letters that the options' names are made of count: any
// other character is a slip alike, folded or not.
alignas(wchar_t) const wchar_t lookAlikes[] =
    // A slash, a minus, a colon.
    L"\u2215\u2044"
    L"\u2010\u2011\u2013\u2014\u2212\u30FC"
    L"\u2236"
    // Cyrillic.
    L"\u0410\u0415\u041D\u041E\u0420\u0421\u0422\u0405\u0406"
    L"\u0430\u0435\u043E\u0440\u0441\u0455\u0456\u04BB"
    // Greek.
    L"\u0391\u0395\u0397\u0399\u039F\u03A1\u03A4\u03B9\u03BF\u03C1"
    // Long s, dotless i, script g.
    L"\u017F\u0131\u0261";
alignas(char) const char lookedLike[] =
    "//"
    "------"
    ":"
    "AEHOPCTSI"
    "AEOPCSIH"
    "AEHIOPTIOP"
    "SIG";

// Shown as nothing, or quotes that a word processor put in: left out.
alignas(wchar_t) const wchar_t leftOut[] = L"\u00AD\u200B\uFEFF\u201C\u201D\u201E";

} // namespace

wchar_t LooseUpper(wchar_t character)
{
    if (character >= L'\uFF01' && character <= L'\uFF5E')
        character = static_cast<wchar_t>(character - 0xFEE0);
    if (character < 0x80)
        return AsciiUpper(character);
    if (wcschr(leftOut, character))
        return 0;
    const wchar_t* lookAlike = wcschr(lookAlikes, character);
    return lookAlike ? static_cast<wchar_t>(lookedLike[lookAlike - lookAlikes]) : character;
}
