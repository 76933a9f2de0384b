#include "SilentFailure.h"

#include <windows.h>

#include <signal.h>
#include <stdlib.h>

namespace {

int failureExitCode = 0;

[[noreturn]] void EndNow()
{
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(failureExitCode));
    ExitProcess(static_cast<UINT>(failureExitCode));
}

void __cdecl OnAbort(int)
{
    EndNow();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*)
{
    EndNow();
}

void __cdecl OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t)
{
    EndNow();
}

// A function of a loaded system DLL, looked up as older systems lack it;
// null when there is none. Cast to its own type by the caller.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name)
{
    // Through the generic function type, which converts to any other.
    const auto found = reinterpret_cast<void (*)()>(module ? GetProcAddress(module, name) : nullptr);
    return reinterpret_cast<Function>(found);
}

// Windows 7 SP1 and later swallow an exception that leaves a callback the
// kernel made (a window procedure called for a message the system sent)
// while this flag is set, which it is by default for a 32-bit process on
// 64-bit Windows: the process would go on with the handler half done.
constexpr DWORD callbackFilterEnabled = 0x1; // PROCESS_CALLBACK_FILTER_ENABLED

void StopSwallowingCallbackExceptions()
{
    const HMODULE kernel32 = GetModuleHandleA("kernel32");
    const auto getPolicy = SystemFunction<BOOL(WINAPI*)(DWORD*)>(kernel32, "GetProcessUserModeExceptionPolicy");
    const auto setPolicy = SystemFunction<BOOL(WINAPI*)(DWORD)>(kernel32, "SetProcessUserModeExceptionPolicy");
    DWORD flags = 0;
    if (getPolicy && setPolicy && getPolicy(&flags))
        setPolicy(flags & ~callbackFilterEnabled);
}

} // namespace

void EndFailuresSilently(int exitCode)
{
    failureExitCode = exitCode;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // In a GUI program the run-time's abort shows a message box before it
    // raises SIGABRT; told so, it writes its line to standard error instead.
    _set_error_mode(_OUT_TO_STDERR);
    signal(SIGABRT, OnAbort);
    SetUnhandledExceptionFilter(OnUnhandledException);
    // msvcrt.dll's own handler, where it has one; without it, msvcrt.dll
    // deals with an invalid parameter its own way. The handler that the start
    // code sets later is the import library's stand-in, which msvcrt.dll
    // never calls.
    using SetHandler = _invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler);
    if (const auto setHandler =
            SystemFunction<SetHandler>(GetModuleHandleA("msvcrt"), "_set_invalid_parameter_handler"))
        setHandler(OnInvalidParameter);
    StopSwallowingCallbackExceptions();
}
