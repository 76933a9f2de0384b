#pragma once

#include <ostream>
#include <string>

#include "ZString.h"

// UTF-8 for a failure message.
std::string Utf8(const wchar_t* text);
inline std::string Utf8(const std::wstring& text)
{
    return Utf8(text.c_str());
}

// Lets GoogleTest print a ZString in a failure message.
void PrintTo(const ZString& text, std::ostream* out);
