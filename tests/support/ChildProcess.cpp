#include "ChildProcess.h"

#include <vector>

#include "ProcessStart.h"
#include "TestDesktop.h"
#include "TestPrinters.h"

std::wstring ProgramFolder()
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring folder(path.data(), length);
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

ChildProcess::~ChildProcess()
{
    if (info.hProcess) {
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info.hProcess, 0xDEAD);
            WaitForSingleObject(info.hProcess, 5000);
        }
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    if (!outputPath.empty())
        DeleteFileW(outputPath.c_str());
    if (pipe)
        CloseHandle(pipe);
}

testing::AssertionResult ChildProcess::Start(const std::wstring& program, const std::wstring& commandLine,
                                             const std::wstring& workingFolder, ChildOutput outputTo,
                                             const std::wstring& desktop)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE output = nullptr;
    if (outputTo == ChildOutput::file) {
        wchar_t tempFolder[MAX_PATH + 1] = {};
        wchar_t tempFile[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, tempFolder);
        GetTempFileNameW(tempFolder, L"out", 0, tempFile);
        outputPath = tempFile;
        output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output == INVALID_HANDLE_VALUE)
            return testing::AssertionFailure() << "CreateFileW(\"" << Utf8(outputPath)
                                               << "\") for the child's output failed with error " << GetLastError();
    } else if (outputTo == ChildOutput::pipe) {
        // Large enough for all a child here writes, which is read once it has ended.
        if (!CreatePipe(&pipe, &output, &inheritable, 1 << 16))
            return testing::AssertionFailure() << "CreatePipe failed with error " << GetLastError();
        SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = outputTo == ChildOutput::none ? nullptr : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    // On the test's own desktop, where it finds the child's windows.
    std::wstring desktopName = desktop.empty() ? ThreadDesktopName() : desktop;
    startup.lpDesktop = &desktopName[0];

    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    const BOOL started = StartProcess(program.c_str(), line.data(), TRUE,
                                      workingFolder.empty() ? nullptr : workingFolder.c_str(), startup, info);
    const DWORD error = GetLastError();
    if (output)
        CloseHandle(output);
    if (!started)
        return testing::AssertionFailure() << "CreateProcessW(\"" << Utf8(program) << "\") failed with error " << error;
    return testing::AssertionSuccess();
}

namespace {

// Handles this thread's messages while waiting: a child whose window is
// owned by one of ours sends messages to it and waits for the answers.
bool WaitPumping(HANDLE object, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
        const DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            return false;
    }
}

void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
    } while (GetTickCount() - start < milliseconds);
}

} // namespace

long ChildProcess::WaitForExit(DWORD timeoutMs)
{
    if (!info.hProcess || !WaitPumping(info.hProcess, timeoutMs))
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return static_cast<long>(code);
}

bool ChildProcess::WaitUntilIdle(DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    while (WaitForInputIdle(info.hProcess, 0) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpFor(10);
    }
    return true;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Only a window on screen: a dialog is shown once it has been set up.
    if (processId != search->processId || !IsWindowVisible(window))
        return TRUE;
    wchar_t text[256] = {};
    if (search->className) {
        GetClassNameW(window, text, 256);
        if (lstrcmpW(text, search->className) != 0)
            return TRUE;
    }
    if (search->caption) {
        GetWindowTextW(window, text, 256);
        if (lstrcmpW(text, search->caption) != 0)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

} // namespace

HWND ChildProcess::WaitForWindow(const wchar_t* className, const wchar_t* caption, DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    for (;;) {
        WindowSearch search = {info.dwProcessId, className, caption, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        if (GetTickCount() - start > timeoutMs || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
            return nullptr;
        PumpFor(10);
    }
}

std::string ChildProcess::Output() const
{
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    if (pipe) {
        // Nothing more can come once the process has ended: its end of the
        // pipe was the only other one.
        DWORD available = 0;
        while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
               ReadFile(pipe, chunk, sizeof(chunk), &read, nullptr) && read > 0)
            bytes.append(chunk, read);
        return bytes;
    }
    if (outputPath.empty())
        return bytes;
    HANDLE file = CreateFileW(outputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

long RunProgram(const std::wstring& program, const std::wstring& commandLine, std::string* output, DWORD timeoutMs)
{
    ChildProcess child;
    const testing::AssertionResult started = child.Start(program, commandLine);
    if (!started) {
        ADD_FAILURE() << started.message();
        return -1;
    }
    const long code = child.WaitForExit(timeoutMs);
    if (output)
        *output = child.Output();
    return code;
}

std::wstring Quoted(const std::wstring& argument)
{
    if (argument.find(L' ') == std::wstring::npos)
        return argument;
    return L"\"" + argument + L"\"";
}
