/*
 * Supplies the window tests with target windows whose messages can be logged and answered
 * predictably, a receiver for help requests, and small helpers. CreateTarget registers the target
 * class when needed; the class procedure finds the current log through a file-level pointer that
 * TargetRecording sets and clears. HelpListener works in the same way: its static procedure
 * reaches the listener through a second pointer and appends to that listener's requests. Each
 * pointer holds one object at a time, so two recordings, or two listeners, must not overlap.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ProcessState.h"
#include "window/WindowClass.h"

namespace {

std::vector<Received>* recording = nullptr;

LRESULT CALLBACK TargetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a log the message gets the system's default handling. With one, DefWindowProcW is
    // skipped, so a recorded WM_CLOSE, for example, does not destroy the window.
    if (!recording)
        return DefWindowProcW(window, message, wParam, lParam);
    recording->push_back({window, message, wParam, lParam});
    return TargetResult(message);
}

const wchar_t targetClass[] = L"WindowTestTarget";

void RegisterTargetClass()
{
    // Success is remembered because registering the same class name twice fails; after a failure
    // the flag stays false and the next call tries again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = TargetWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = targetClass;
    registered = RegisterClassW(&windowClass) != 0;
}

} // namespace

HWND CreateTarget(DWORD style, HWND parent, int id)
{
    RegisterTargetClass();
    HWND target =
        CreateWindowExW(0, targetClass, L"target", style, 10, 10, 200, 100, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!target)
        ADD_FAILURE() << "CreateWindowExW of a target window failed with error " << GetLastError();
    return target;
}

WNDPROC TargetProc()
{
    return TargetWindowProc;
}

TargetRecording::TargetRecording()
{
    recording = &log;
}

TargetRecording::~TargetRecording()
{
    recording = nullptr;
}

int TargetRecording::Count(UINT message) const
{
    int count = 0;
    for (const Received& received : log) {
        if (received.message == message)
            ++count;
    }
    return count;
}

std::string TargetRecording::Dump() const
{
    std::ostringstream out;
    out << "target received:";
    for (const Received& received : log)
        out << " {" << Hex(received.message) << ", " << Hex(received.wParam) << ", "
            << Hex(static_cast<ULONG_PTR>(received.lParam)) << "}";
    return out.str();
}

const wchar_t* BoundClassName()
{
    static const bool registered = RegisterWindowClass(L"WindowTestBound");
    return registered ? L"WindowTestBound" : L"";
}

bool RunningOnWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Lower-case digits without padding: 255 becomes "0xff" and 0 becomes "0x0".
std::string Hex(ULONG_PTR value)
{
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

namespace {

// The block Wine's WinHelpA sends, laid out as on Windows 95.
#pragma pack(push, 2)
struct WineHelpBlock {
    WORD size;
    WORD command;
    LONG data;
    LONG reserved;
    WORD fileNameOffset;
    WORD dataOffset;
};
#pragma pack(pop)

const ULONG_PTR wineHelpMagic = 0xA1DE505;
HelpListener* activeListener = nullptr;

} // namespace

HelpListener::HelpListener()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"MS_WINHELP";
        registered = RegisterClassW(&windowClass) != 0;
    }
    window = CreateWindowExW(0, L"MS_WINHELP", L"help", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    activeListener = this;
}

HelpListener::~HelpListener()
{
    activeListener = nullptr;
    if (window)
        DestroyWindow(window);
}

LRESULT CALLBACK HelpListener::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && activeListener) {
        const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The size check comes before any field of the block is read. A copy with another tag or
        // too few bytes adds no request, yet is still answered TRUE.
        if (copy->dwData == wineHelpMagic && copy->cbData >= sizeof(WineHelpBlock)) {
            const WineHelpBlock* block = static_cast<const WineHelpBlock*>(copy->lpData);
            HelpRequest request = {reinterpret_cast<HWND>(wParam), block->command, block->data, std::string()};
            // The offset counts bytes from the start of the block, and 0 leaves the file empty.
            // The name is copied into the request because lpData is valid only while the message
            // is being handled.
            if (block->fileNameOffset)
                request.file = reinterpret_cast<const char*>(block) + block->fileNameOffset;
            activeListener->requests.push_back(request);
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
