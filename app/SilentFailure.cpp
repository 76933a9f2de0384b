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
}
