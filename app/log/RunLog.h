#pragma once

#include <windows.h>


// The record of a run, for the author of the installer that started it. Each
// line goes to the log file that "/LOG:" names, appended in UTF-8, and to
// standard output when the caller gave one (a pipe or a file); where there is
// neither, nothing is written. A line that cannot be written is lost: the log
// never changes what the run does or how it ends.
class ZRunLog {
public:
    // Opens the file at path (none when null), and takes standard output.
    // A file that cannot be opened, or that is not only this path's disk
    // file (a link, a hard-linked file, a pipe), is not used, and standard
    // output says why.
    explicit ZRunLog(const wchar_t* path);
    ~ZRunLog();
    ZRunLog(const ZRunLog&) = delete;
    ZRunLog& operator=(const ZRunLog&) = delete;

    // A log that writes nowhere, for callers that keep no record.
    ZRunLog() = default;

    // Writes one line: the local time, the process id, and the text that
    // format, which is ASCII, makes of the arguments as the run-time's wide
    // printf does (%ls for a wide string, %hs for a narrow one).
    void Line(const char* format, ...);

private:
    // Opens the file at path for the log; why it is not used, or null.
    const char* Open(const wchar_t* path);

    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE output = nullptr;
};

// A Win32 error as the log shows it: its code and the system's text, on one
// line ("5: Access is denied.").
struct ZErrorText {
    explicit ZErrorText(DWORD error);

    wchar_t text[300];
};
