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

// The log is written with the run's rights, often SYSTEM's, at a path where
// another account may have put a name first: a link, another name of a file
// of its own, a pipe. So the file is opened as itself (a reparse point is
// not followed; a pipe's server may only identify the writer, not act as
// it), made only where no name stands (CREATE_NEW makes nothing at a
// dangling link's target, where OPEN_ALWAYS would), and used only when it is
// a disk file with one name whose final path is the path itself. Wine
// follows a Unix symbolic link all the same, without calling it a reparse
// point: its final path names the target.
const char* ZRunLog::Open(const wchar_t* path)
{
    constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    constexpr DWORD flags =
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
    // Another run may make the file between the two opens: then it is opened.
    bool made = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        made = attempt == 1;
        file = CreateFileW(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, sharing, nullptr,
                           made ? CREATE_NEW : OPEN_EXISTING, flags, nullptr);
        const DWORD error = GetLastError();
        if (IsOpen(file) || (error != ERROR_FILE_NOT_FOUND && error != ERROR_FILE_EXISTS))
            break;
    }
    if (!IsOpen(file))
        return "cannot be opened (error ";
    BY_HANDLE_FILE_INFORMATION information; // read only where it was filled
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information))
        return "is not a disk file";
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "is a link";
    if (information.nNumberOfLinks > 1)
        return "has more than one name";
    // The path made whole, as the final path "\\?\C:\..." is. A short name, a
    // share (its final path "\\?\UNC\server\share\...") and a mapped drive
    // differ, and are refused with the links.
    wchar_t opened[MAX_PATH];
    wchar_t resolved[MAX_PATH + 8];
    const DWORD length = GetFullPathNameW(path, MAX_PATH, opened, nullptr);
    const DWORD resolvedLength =
        GetFinalPathNameByHandleW(file, resolved, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (!length || length >= MAX_PATH || resolvedLength < 8 || resolvedLength >= MAX_PATH + 8 ||
        CompareStringOrdinal(opened, -1, resolved + 4, -1, TRUE) != CSTR_EQUAL)
        return "leads elsewhere";
    // A new file starts with the byte order mark, by which Windows' own
    // tools tell UTF-8 from the ANSI code page.
    if (made)
        WriteUtf8(file, "\xEF\xBB\xBF", 3);
    return nullptr;
}

ZRunLog::ZRunLog(const wchar_t* path) : output(GetStdHandle(STD_OUTPUT_HANDLE))
{
    if (!path)
        return;
    // Appended, each line with one write: lines of runs that share the file
    // never break into each other.
    const char* refused = Open(path);
    if (!refused)
        return;
    const ZErrorText error(GetLastError());
    const bool opened = IsOpen(file);
    // INVALID_HANDLE_VALUE is the process's pseudo handle, which closing leaves.
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    // Said where the run is watched: on standard output.
    Line("log: \"%ls\" %hs%ls%hs; it is not used", path, refused, opened ? L"" : error.text, opened ? "" : ")");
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
