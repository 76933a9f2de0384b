#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ChildProcess.h"

// One run of the utility with the registry seam.
struct SeamedRun {
    long exitCode = -1;
    int changes = -1;   // registry changes made, as the program said at its end; -1 when it did not say
    long allocations = -1; // allocations counted by the memory seam, as it said at the end; -1 when it did not say
    std::string output; // what it wrote to its standard output
};

// How a run with the registry seam is steered (see RegistrySeam.cpp).
struct SeamSteering {
    int endAt = 0;          // ends as it is about to make this change
    int pauseAt = 0;        // pauses there until told to go on
    bool pauseEach = false; // and at every change after it
    int failAt = 0;         // fails there as failure says
    const wchar_t* failure = nullptr;
    // Fails as failure says before the registry: "construction", "command
    // line" or "first message" (the dialog's).
    const wchar_t* failEarly = nullptr;
    // The dialog cannot be made: "no template" or "cannot be made" (see DialogSeam.cpp).
    const wchar_t* dialogFailure = nullptr;
    // The 32-bit build swallows what leaves the dialog's window procedures, as
    // 64-bit Windows does for a 32-bit program.
    bool swallowCallbackFaults = false;
    DWORD lockWaitMs = 0;   // 0: the program's own wait for the association mutex
    // The account the run is, for the association mutex's security, as
    // Windows enforces it (see MutexSeam.cpp): "system", "administrator" or
    // "user"; null: the security as Wine enforces it.
    const wchar_t* account = nullptr;
    // The system lacks private namespaces, as Wine 8 does; otherwise the run
    // has them as Windows does (see MutexSeam.cpp).
    bool namespacesMissing = false;
    // The allocation that fails, alone or with every one after it (MemorySeam.cpp).
    long failAllocation = 0;
    long failAllocationsFrom = 0;
};

// Runs the utility with the registry seam, with arguments behind its name, on
// the scratch key rootPath below HKEY_CURRENT_USER; with endAt > 0 the
// process ends as it is about to make its endAt-th registry change. The
// program is started from folder (with its last backslash) when one is given.
SeamedRun RunSeamed(const std::wstring& rootPath, const std::wstring& arguments, int endAt = 0,
                    const std::wstring& folder = std::wstring());
SeamedRun RunSeamed(const std::wstring& rootPath, const std::wstring& arguments, const SeamSteering& steering,
                    const std::wstring& folder = std::wstring());

// A run with the registry seam that the test watches and steers while it
// runs: through events of its own it learns when the run has paused, and
// when it is about to wait for the association mutex.
class SteeredRun {
public:
    SteeredRun();
    ~SteeredRun();
    SteeredRun(const SteeredRun&) = delete;
    SteeredRun& operator=(const SteeredRun&) = delete;

    testing::AssertionResult Start(const std::wstring& rootPath, const std::wstring& arguments,
                                   const SeamSteering& steering);
    // Succeeds once the run has paused at its next change; fails when it ended first.
    testing::AssertionResult Paused();
    // Succeeds once the run is about to wait for the association mutex;
    // fails when it ended first.
    testing::AssertionResult WaitingForTheMutex();
    // Lets the paused run make its change and go on to the next pause.
    void GoOn();
    // A visible window of the run with this class and caption; null when none appears.
    HWND WaitForWindow(const wchar_t* className, const wchar_t* caption) const;
    // Ends the process at once, as a kill does.
    void Kill();
    // Waits for the end; the exit code is -1 when the run did not end in time.
    SeamedRun Finish();
    DWORD Id() const { return process.Id(); }

private:
    testing::AssertionResult WaitFor(HANDLE event, const char* what);

    ChildProcess process;
    std::wstring events;
    HANDLE paused;
    HANDLE go;
    HANDLE waiting;
};
