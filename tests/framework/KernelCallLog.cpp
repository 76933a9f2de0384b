#include "KernelCallLog.h"

#include <sstream>

#include "ImportPatch.h"

namespace {

decltype(&CloseHandle) realCloseHandle = nullptr;
decltype(&ReleaseMutex) realReleaseMutex = nullptr;
KernelCallLog* activeLog = nullptr;

BOOL WINAPI RecordCloseHandle(HANDLE handle);
BOOL WINAPI RecordReleaseMutex(HANDLE mutex);

bool Install()
{
    realCloseHandle = reinterpret_cast<decltype(&CloseHandle)>(
        ReplaceImport("kernel32.dll", "CloseHandle", reinterpret_cast<void*>(RecordCloseHandle)));
    realReleaseMutex = reinterpret_cast<decltype(&ReleaseMutex)>(
        ReplaceImport("kernel32.dll", "ReleaseMutex", reinterpret_cast<void*>(RecordReleaseMutex)));
    return realCloseHandle && realReleaseMutex;
}

// The wrappers stay in place for the rest of the program.
bool InstallOnce()
{
    static const bool installed = Install();
    return installed;
}

} // namespace

KernelCallLog::KernelCallLog() : installed(InstallOnce()), thread(GetCurrentThreadId())
{
    activeLog = this;
}

KernelCallLog::~KernelCallLog()
{
    activeLog = nullptr;
}

std::string KernelCallLog::Call(const char* function, HANDLE handle)
{
    std::ostringstream line;
    line << function << "(0x" << std::hex << reinterpret_cast<ULONG_PTR>(handle) << ")";
    return line.str();
}

void KernelCallLog::Record(const char* function, HANDLE handle)
{
    if (activeLog && activeLog->thread == GetCurrentThreadId())
        activeLog->calls.push_back(Call(function, handle));
}

namespace {

BOOL WINAPI RecordCloseHandle(HANDLE handle)
{
    KernelCallLog::Record("CloseHandle", handle);
    return realCloseHandle(handle);
}

BOOL WINAPI RecordReleaseMutex(HANDLE mutex)
{
    KernelCallLog::Record("ReleaseMutex", mutex);
    return realReleaseMutex(mutex);
}

} // namespace
