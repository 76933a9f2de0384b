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

} // namespace

bool UseDesktopOfOwn()
{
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
    return true;
}

std::wstring ThreadDesktopName()
{
    return ObjectName(GetProcessWindowStation()) + L"\\" + ObjectName(GetThreadDesktop(GetCurrentThreadId()));
}
