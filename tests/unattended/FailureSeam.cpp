// Linked into the utility with the registry seam: the ways in which the
// program can fail outright, and two points before it has read its command
// line at which the environment can make it fail:
//   GLYPHASSOC_SEAM_FAIL_EARLY=construction  while the static objects are
//                                            constructed;
//   GLYPHASSOC_SEAM_FAIL_EARLY=command line  as the program first reads its
//                                            command line;
//   GLYPHASSOC_SEAM_FAIL_EARLY=first message in the dialog's first message,
//                                            where its default processing
//                                            first calls the dialog
//                                            manager's procedure.
// The seam also says with which error mode the program first read its
// command line.
#include "FailureSeam.h"

#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"

// What a call of a pure virtual function reaches in a GCC program.
extern "C" void __cxa_pure_virtual();

namespace {

wchar_t failure[32] = {};
wchar_t failEarly[32] = {};
bool commandLineRead = false;

decltype(&GetCommandLineW) realGetCommandLine = nullptr;
decltype(&CallWindowProcW) realCallWindowProc = nullptr;

void GiveInvalidParameter()
{
    // msvcrt.dll's own, not the import library's stand-in.
    using CopyFunction = int(__cdecl*)(wchar_t*, size_t, const wchar_t*);
    const HMODULE msvcrt = GetModuleHandleW(L"msvcrt.dll");
    const auto copy = reinterpret_cast<CopyFunction>(
        reinterpret_cast<void (*)()>(msvcrt ? GetProcAddress(msvcrt, "wcscpy_s") : nullptr));
    if (!copy) {
        Say("failure seam: msvcrt.dll has no wcscpy_s");
        return;
    }
    copy(nullptr, 0, L"no room for this");
}

LPWSTR WINAPI GetCommandLineSteered()
{
    if (!commandLineRead) {
        commandLineRead = true;
        Say("command line first read with error mode %u", GetErrorMode());
        if (!wcscmp(failEarly, L"command line"))
            FailAsSteered();
    }
    return realGetCommandLine();
}

// The WM_NULL with which the window procedure binds the dialog comes first,
// through the window procedure's entry; the dialog manager's first message
// comes next, through the dialog procedure.
LRESULT WINAPI CallWindowProcFailing(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static bool failed = false;
    if (message != WM_NULL && !failed) {
        failed = true;
        Say("failure seam: in the dialog's first message (%04x)", message);
        FailAsSteered();
    }
    return realCallWindowProc(procedure, window, message, wParam, lParam);
}

class FailureSeam {
public:
    FailureSeam()
    {
        GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_FAILURE", failure, 32);
        GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_FAIL_EARLY", failEarly, 32);
        realGetCommandLine = reinterpret_cast<decltype(&GetCommandLineW)>(
            ReplaceImport("kernel32.dll", "GetCommandLineW", reinterpret_cast<void*>(GetCommandLineSteered)));
        if (!realGetCommandLine) {
            Say("failure seam: GetCommandLineW is not called through the import table");
            ExitProcess(seamNotSetUp);
        }
        if (!wcscmp(failEarly, L"construction"))
            FailAsSteered();
        // The program makes no window before the dialog.
        if (!wcscmp(failEarly, L"first message") &&
            !WrapImport("user32.dll", "CallWindowProcW", realCallWindowProc, CallWindowProcFailing)) {
            Say("failure seam: CallWindowProcW is not called through the import table");
            ExitProcess(seamNotSetUp);
        }
    }
};

FailureSeam seam;

} // namespace

void FailAsSteered()
{
    if (!wcscmp(failure, L"throw"))
        throw 0;
    if (!wcscmp(failure, L"abort"))
        abort();
    if (!wcscmp(failure, L"fault")) {
        // Not address 0, which Wine may map for a program started by root.
        auto* guarded = static_cast<int volatile*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_NOACCESS));
        *guarded = 1;
    }
    if (!wcscmp(failure, L"invalid parameter"))
        GiveInvalidParameter();
    if (!wcscmp(failure, L"pure call"))
        __cxa_pure_virtual();
}
