#include "TestDesktop.h"

#include <windows.h>

#include <cstdio>

#include "ProcessStart.h"

namespace {

// How long the manager of a test's desktop may take to get ready: far longer
// than Wine's own wait, well within a test's time-out.
const DWORD managerTimeoutMs = 60000;
// What Wine waits for the program that manages a new desktop.
const DWORD wineOwnWaitMs = 10000;

// The program that manages this process's desktop, when this process
// started it.
HANDLE desktopManager = nullptr;

std::wstring ObjectName(HANDLE object)
{
    wchar_t name[256] = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationW(object, UOI_NAME, name, sizeof(name), &needed))
        return std::wstring();
    return name;
}

bool RunsOnWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine gives a desktop its window, and the display driver that windows need,
// through a program that manages the desktop ("explorer /desktop"). When the
// first window is made on a desktop that has none, Wine starts that program
// and waits at most 10 s until it handles messages; when it is later than
// that (on a loaded machine), Wine makes the desktop's window without it, the
// process finds no display driver there and from then on no window of the
// process can be made, on any desktop (CreateWindowExW fails with error 0).
// So the manager is started here, as Wine starts it, and waited for longer.
bool StartDesktopManager(const std::wstring& desktop)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = std::wstring(system) + L"\\explorer.exe";
    std::wstring commandLine = L"\"" + program + L"\" /desktop";
    std::wstring desktopName = desktop;

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.lpDesktop = &desktopName[0];
    // It holds none of this program's handles: it may outlive the program.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info = {};
    // Wine starts the native manager, also for a 32-bit program, for which
    // system32 would otherwise mean the 32-bit system folder.
    void* redirection = nullptr;
    const BOOL redirectionOff = Wow64DisableWow64FsRedirection(&redirection);
    const BOOL started = StartProcess(program.c_str(), &commandLine[0], FALSE, system, startup, info);
    const DWORD error = GetLastError();
    if (redirectionOff)
        Wow64RevertWow64FsRedirection(redirection);
    if (!started) {
        std::fprintf(stderr, "the desktop %ls has no manager: CreateProcessW(%ls) failed with error %lu\n",
                     desktop.c_str(), program.c_str(), error);
        return false;
    }
    CloseHandle(info.hThread);

    const DWORD start = GetTickCount();
    // The wait also ends when the manager does.
    const DWORD waited = WaitForInputIdle(info.hProcess, managerTimeoutMs);
    const DWORD elapsedMs = GetTickCount() - start;
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(info.hProcess, &exitCode);
    if (waited != 0 || exitCode != STILL_ACTIVE) {
        if (exitCode != STILL_ACTIVE)
            std::fprintf(stderr,
                         "the manager of the desktop %ls (explorer.exe) ended with exit code %lu before it was ready\n",
                         desktop.c_str(), exitCode);
        else
            std::fprintf(stderr, "waited %.1f s for the manager of the desktop %ls (explorer.exe): it was not ready\n",
                         elapsedMs / 1000.0, desktop.c_str());
        TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hProcess);
        return false;
    }
    if (elapsedMs > wineOwnWaitMs)
        std::fprintf(stderr,
                     "waited %.1f s for the manager of the desktop %ls (explorer.exe), longer than Wine waits\n",
                     elapsedMs / 1000.0, desktop.c_str());
    desktopManager = info.hProcess;
    return true;
}

// Wine asks a desktop's manager to close a second after it counts no user of
// the desktop besides the manager's own threads; under load it has been seen
// to count so while this program was still waiting for the manager to get
// ready (the manager then ended with exit code 0). A thread of this program
// that only waits on the desktop keeps the count above that until the
// program ends.
DWORD WINAPI StayOnDesktop(void* desktop)
{
    HANDLE* handles = static_cast<HANDLE*>(desktop);
    if (!SetThreadDesktop(static_cast<HDESK>(handles[0])))
        return 1;
    SetEvent(handles[1]);
    Sleep(INFINITE);
    return 0;
}

bool KeepDesktopInUse(HDESK desktop)
{
    static HANDLE handles[2] = {};
    handles[0] = desktop;
    handles[1] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, StayOnDesktop, handles, 0, nullptr);
    if (!thread) {
        std::fprintf(stderr, "CreateThread for the desktop failed with error %lu\n", GetLastError());
        return false;
    }
    HANDLE waits[2] = {handles[1], thread};
    const bool onDesktop = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
    if (!onDesktop)
        std::fprintf(stderr, "a second thread could not join the desktop\n");
    CloseHandle(thread);
    return onDesktop;
}

// Done here, a test never meets the desktop's start, and a desktop that
// cannot hold a window is known before any test.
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
    if (RunsOnWine() && !(KeepDesktopInUse(desktop) && StartDesktopManager(ThreadDesktopName())))
        return false;
    DWORD error = 0;
    if (!HoldsAWindow(error)) {
        std::fprintf(stderr, "the desktop %ls holds no window: CreateWindowExW failed with error %lu\n", name, error);
        return false;
    }
    return true;
}

void LeaveDesktopOfOwn()
{
    if (!desktopManager)
        return;
    // This program started it, so it ends with this program rather than when
    // Wine finds the desktop unused (a second later at best).
    PostMessageW(GetDesktopWindow(), WM_CLOSE, 0, 0);
    CloseHandle(desktopManager);
    desktopManager = nullptr;
}

std::wstring ThreadDesktopName()
{
    return ObjectName(GetProcessWindowStation()) + L"\\" + ObjectName(GetThreadDesktop(GetCurrentThreadId()));
}
