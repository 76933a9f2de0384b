#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Records the CloseHandle and ReleaseMutex calls that this program's own code
// makes on this thread while the log exists. The kernel32 entries of the
// program's import address table are replaced by recording wrappers once, so
// the code under test runs unchanged; every call still reaches the system.
class KernelCallLog {
public:
    KernelCallLog();
    ~KernelCallLog();
    KernelCallLog(const KernelCallLog&) = delete;
    KernelCallLog& operator=(const KernelCallLog&) = delete;

    // False when the import table could not be patched.
    bool Installed() const { return installed; }
    // One line per call, as Call writes it, in the order of the calls.
    const std::vector<std::string>& Calls() const { return calls; }
    void Clear() { calls.clear(); }

    // "CloseHandle(0x1234)": the line a call of function with handle gives.
    static std::string Call(const char* function, HANDLE handle);

    // Called by the wrappers: adds the call to the log of this thread, if any.
    static void Record(const char* function, HANDLE handle);

private:
    std::vector<std::string> calls;
    bool installed;
    DWORD thread;
};
