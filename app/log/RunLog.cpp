#include "RunLog.h"

#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

#include <iterator>

namespace {

bool IsOpen(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE;
}

// Writes value in decimal, with at least width digits, and returns the end.
// The time, the process id and error codes are written so, without the
// run-time's printf, which may need memory for a number and fail.
wchar_t* Decimal(wchar_t* to, unsigned long value, int width)
{
    wchar_t digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value || count < width);
    while (count)
        *to++ = digits[--count];
    return to;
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
    // What ends a line that could not be made whole, before its CR LF.
    static const wchar_t cut[] = L" [cut]";
    wchar_t wideFormat[256];
    Widen(format, wideFormat);
    // All NULs first: where the run-time cannot make the text (it may need
    // memory for a conversion), what it made stops at the first NUL, and
    // nothing of another line is left behind it.
    wchar_t line[lineChars] = {};
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const unsigned long stamp[] = {now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                                   now.wMinute, now.wSecond, now.wMilliseconds};
    static const char stampWidths[] = "\4\2\2\2\2\2\3";
    static const char stampSeparators[] = "-- ::. ";
    wchar_t* end = line;
    for (size_t i = 0; i < std::size(stamp); ++i) {
        end = Decimal(end, stamp[i], stampWidths[i]);
        *end++ = static_cast<unsigned char>(stampSeparators[i]);
    }
    *end++ = L'[';
    end = Decimal(end, GetCurrentProcessId(), 1);
    *end++ = L']';
    *end++ = L' ';

    const int room = lineChars - static_cast<int>(end - line) - static_cast<int>(std::size(cut)) - 2;
    va_list arguments;
    va_start(arguments, format);
    const int text = _vsnwprintf(end, static_cast<size_t>(room), wideFormat, arguments);
    va_end(arguments);
    if (text >= 0) {
        end += text;
    } else {
        // Cut at the end of the room, or where the run-time gave up.
        end += wcslen(end);
        end = wcscpy(end, cut) + std::size(cut) - 1;
    }
    *end++ = L'\r';
    *end++ = L'\n';

    char bytes[lineChars * 3];
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(end - line), bytes, sizeof(bytes), nullptr, nullptr);
    WriteUtf8(file, bytes, count);
    WriteUtf8(output, bytes, count);
}

ZErrorText::ZErrorText(DWORD error) : text()
{
    wchar_t* end = Decimal(text, error, 1);
    // Without the system's text (which needs memory too), the code alone.
    *end++ = L':';
    *end++ = L' ';
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, end,
                        static_cast<DWORD>(std::size(text) - (end - text)), nullptr))
        end[-2] = L'\0';
    for (wchar_t* at = text; *at; ++at) {
        if (*at == L'\r' || *at == L'\n')
            *at = L'\0';
    }
}
