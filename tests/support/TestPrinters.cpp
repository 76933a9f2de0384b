#include "TestPrinters.h"

#include <windows.h>

#include <vector>

std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::vector<char> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes.data();
}

void PrintTo(const ZString& text, std::ostream* out)
{
    *out << '"' << Utf8(text.c_str()) << "\" (" << text.GetLength() << " chars)";
}
