#include "TestProcessEnd.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

void EndChildrenWithThisProcess()
{
    // The handle stays open until the process ends; its closing ends the job.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)) ||
        !AssignProcessToJobObject(job, GetCurrentProcess()))
        CloseHandle(job);
}

namespace {

void WriteExitCodeFile(const char* text)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"GLYPHASSOC_EXIT_CODE_FILE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    CloseHandle(file);
}

} // namespace

void RecordStart()
{
    WriteExitCodeFile("started\n");
}

void RecordExitCode(int exitCode)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d\n", exitCode);
    WriteExitCodeFile(text);
}
