#pragma once

#include <windows.h>

// CreateProcessW, made once more when Wine could not set the new process up:
// it fails with ERROR_INTERNAL_ERROR when the process ends in Wine's start,
// before any of its code ran ("failed to map the shared user data", seen
// rarely). Says so on standard error; the last error is CreateProcessW's.
BOOL StartProcess(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles, const wchar_t* folder,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& info);
