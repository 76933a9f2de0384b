#include "RunLog.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

bool IsOpen(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE;
}

// Formats into the count characters at to; returns the length, or count
// when the text was cut.
int Print(wchar_t* to, int count, const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = _vsnwprintf(to, static_cast<size_t>(count), format, arguments);
    va_end(arguments);
    return length < 0 ? count : length;
}

// The formats are kept narrow, at half the size, and widened to be used.
template <size_t size>
void Widen(const char* format, wchar_t (&wide)[size])
{
    size_t i = 0;
    for (; format[i] && i < size - 1; ++i)
        wide[i] = static_cast<unsigned char>(format[i]);
    wide[i] = L'\0';
}

void WriteUtf8(HANDLE handle, const char* bytes, int count)
{
    DWORD written = 0;
    if (IsOpen(handle))
        WriteFile(handle, bytes, static_cast<DWORD>(count), &written, nullptr);
}

} // namespace

ZRunLog::ZRunLog(const wchar_t* path) : output(GetStdHandle(STD_OUTPUT_HANDLE))
{
    if (!path)
        return;
    // Appended, each line with one write: lines of runs that share the file
    // never break into each other.
    file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A new file starts with the byte order mark, by which Windows' own
    // tools tell UTF-8 from the ANSI code page.
    if (IsOpen(file) && GetLastError() != ERROR_ALREADY_EXISTS)
        WriteUtf8(file, "\xEF\xBB\xBF", 3);
}

ZRunLog::~ZRunLog()
{
    if (IsOpen(file))
        CloseHandle(file);
}

void ZRunLog::Line(const char* format, ...)
{
    if (!IsOpen(file) && !IsOpen(output))
        return;
    // A line longer than this (a command line or registry value of
    // thousands of characters) is cut; the formats are ASCII and short.
    constexpr int lineChars = 4096;
    wchar_t wideFormat[256];
    Widen(format, wideFormat);
    wchar_t timeFormat[64];
    Widen("%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", timeFormat);
    wchar_t line[lineChars];
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    int length = Print(line, lineChars, timeFormat, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                       now.wSecond, now.wMilliseconds, GetCurrentProcessId());
    va_list arguments;
    va_start(arguments, format);
    const int text = _vsnwprintf(line + length, static_cast<size_t>(lineChars - 2 - length), wideFormat, arguments);
    va_end(arguments);
    length = text < 0 ? lineChars - 2 : length + text;
    line[length++] = L'\r';
    line[length++] = L'\n';

    char bytes[lineChars * 3];
    const int count = WideCharToMultiByte(CP_UTF8, 0, line, length, bytes, sizeof(bytes), nullptr, nullptr);
    WriteUtf8(file, bytes, count);
    WriteUtf8(output, bytes, count);
}

ZErrorText::ZErrorText(DWORD error)
{
    const int length = Print(text, 20, L"%lu: ", error);
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text + length,
                   static_cast<DWORD>(300 - length), nullptr);
    for (wchar_t* end = text; *end; ++end) {
        if (*end == L'\r' || *end == L'\n')
            *end = L'\0';
    }
}
