#pragma once

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

// Writes one line to standard output, which the starting test reads.
inline void Say(const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = _vsnprintf(line, sizeof(line) - 2, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    line[length] = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length) + 1, &written, nullptr);
}

// True when the process command line holds word.
inline bool CommandLineHas(const wchar_t* word)
{
    return wcsstr(GetCommandLineW(), word) != nullptr;
}
