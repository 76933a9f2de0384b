#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

// The folder that holds the running test program, with a trailing backslash;
// the helper programs and the product are built beside it.
std::wstring ProgramFolder();

// Where a child's standard output goes: a file, a pipe (as installers that
// log a program's output give it), or nowhere (as a program started by hand
// from the desktop has none).
enum class ChildOutput { file, pipe, none };

// A program started by a test. Its standard output goes where Start says,
// and Output reads it; a process still running when the object dies is killed.
// The waits handle this thread's messages meanwhile, so that a child whose
// window is owned by one of the test's windows is never kept waiting.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts program with the command line commandLine (program name
    // included, as the child will see it), in workingFolder (empty: ours),
    // on desktop ("window station\desktop"; empty: the test's own).
    // A failure names the call that failed and its error.
    testing::AssertionResult Start(const std::wstring& program, const std::wstring& commandLine,
                                   const std::wstring& workingFolder = std::wstring(),
                                   ChildOutput outputTo = ChildOutput::file,
                                   const std::wstring& desktop = std::wstring());

    // The exit code, or -1 when the process has not ended within timeoutMs.
    long WaitForExit(DWORD timeoutMs = 20000);

    // A visible top-level window of the process with this class and caption
    // (null: any), waited for up to timeoutMs; null when none appears.
    HWND WaitForWindow(const wchar_t* className, const wchar_t* caption, DWORD timeoutMs = 20000) const;

    // Waits until the process waits for input (its windows are set up).
    bool WaitUntilIdle(DWORD timeoutMs = 20000) const;

    // What the process wrote to its standard output, as its bytes; from a
    // pipe, once the process has ended.
    std::string Output() const;

    DWORD Id() const { return info.dwProcessId; }
    HANDLE Handle() const { return info.hProcess; }

private:
    PROCESS_INFORMATION info = {};
    std::wstring outputPath;
    HANDLE pipe = nullptr; // the end this process reads
};

// Runs program to its end and returns its exit code: -1 on a time-out, or
// when it cannot be started (which also fails the test, saying why).
long RunProgram(const std::wstring& program, const std::wstring& commandLine, std::string* output = nullptr,
                DWORD timeoutMs = 20000);

// Quotes an argument for a command line when it holds a blank.
std::wstring Quoted(const std::wstring& argument);
