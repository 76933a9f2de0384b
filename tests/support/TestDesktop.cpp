#include "TestDesktop.h"

#include <windows.h>

#include <cstdio>

namespace {

std::wstring ObjectName(HANDLE object)
{
    wchar_t name[256] = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationW(object, UOI_NAME, name, sizeof(name), &needed))
        return std::wstring();
    return name;
}

// Wine makes a desktop's window, and starts the program that manages it,
// when the first window is made there. Done here, a test never meets that
// start, and a desktop that cannot hold a window is known before any test.
bool HoldsAWindow(DWORD& error)
{
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
    error = GetLastError();
    if (!probe)
        return false;
    DestroyWindow(probe);
    return true;
}

} // namespace

bool UseDesktopOfOwn()
{
    const int attempts = 3;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Process ids come round again soon, and the desktop of an earlier
        // process may still be closing: the time makes the name this process's.
        LARGE_INTEGER now = {};
        QueryPerformanceCounter(&now);
        wchar_t name[64];
        swprintf(name, 64, L"glyphassoc-tests-%lu-%lx", GetCurrentProcessId(), now.LowPart);
        HDESK desktop = CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (!desktop) {
            std::fprintf(stderr, "CreateDesktopW(%ls) failed with error %lu\n", name, GetLastError());
            return false;
        }
        if (!SetThreadDesktop(desktop)) {
            std::fprintf(stderr, "SetThreadDesktop(%ls) failed with error %lu\n", name, GetLastError());
            CloseDesktop(desktop);
            return false;
        }
        // The desktop stays this thread's until the process ends.
        DWORD error = 0;
        if (HoldsAWindow(error))
            return true;
        std::fprintf(stderr, "the desktop %ls holds no window: CreateWindowExW failed with error %lu%s\n", name, error,
                     attempt < attempts ? "; taking another desktop" : "");
    }
    return false;
}

std::wstring ThreadDesktopName()
{
    return ObjectName(GetProcessWindowStation()) + L"\\" + ObjectName(GetThreadDesktop(GetCurrentThreadId()));
}
