#pragma once

// Option words match with the letters A to Z in either case. No other
// character folds, so no locale can make another text match.

// The letter in upper case, when it is one of a to z; any other character as it is.
wchar_t AsciiUpper(wchar_t character);

// True when text begins with prefix.
bool StartsWithIgnoringAsciiCase(const wchar_t* text, const wchar_t* prefix);

// True when both texts are the same.
bool EqualsIgnoringAsciiCase(const wchar_t* text, const wchar_t* other);
