#pragma once

// Option words match with the letters A to Z in either case. No other
// character folds, so no locale can make another text match.

// The letter in upper case, when it is one of a to z; any other character as it is.
wchar_t AsciiUpper(wchar_t character);

// True when text begins with prefix.
bool StartsWithIgnoringAsciiCase(const wchar_t* text, const wchar_t* prefix);

// True when both texts are the same.
bool EqualsIgnoringAsciiCase(const wchar_t* text, const wchar_t* other);

// The character as a word is compared loosely, to find a word that is close
// to an option without being one (never to read an option): a to z in upper
// case; a full-width form as its ASCII character; a letter of another script
// or a sign that looks like a letter of the options' names, a slash, a minus
// or a colon as that character ("е" of Cyrillic and "ſ" as E and S, "∕" and
// "–" as / and -); and 0 for a character that shows nothing (a zero-width
// space, a soft hyphen) or a typographic quote, which the comparison leaves
// out. The
// program carries its own small table: FoldStringW (MAP_FOLDCZONE) and
// NormalizeString (NFKC) fold the full-width forms, the long s and the Kelvin
// sign, and leave every other look-alike here as it is (no compatibility
// mapping joins a Cyrillic letter, a division slash or a dash to ASCII), so
// they would spare only the one range below, at the cost of an import
// (NormalizeString is Normaliz.dll's on Windows 7).
wchar_t LooseUpper(wchar_t character);
