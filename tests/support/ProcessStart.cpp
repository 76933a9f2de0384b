#include "ProcessStart.h"

#include <cstdio>

BOOL StartProcess(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles, const wchar_t* folder,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& info)
{
    BOOL started = CreateProcessW(program, commandLine, nullptr, nullptr, inheritHandles, 0, nullptr, folder,
                                  &startup, &info);
    DWORD error = GetLastError();
    if (!started && error == ERROR_INTERNAL_ERROR) {
        std::fprintf(stderr,
                     "CreateProcessW(%ls) failed with error %lu: Wine could not start it; starting it once more\n",
                     program, error);
        started = CreateProcessW(program, commandLine, nullptr, nullptr, inheritHandles, 0, nullptr, folder,
                                 &startup, &info);
        error = GetLastError();
    }
    SetLastError(error);
    return started;
}
