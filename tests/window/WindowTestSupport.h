#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What a target window's procedure received while recording.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The answer of a recording target to a message: never 0 or 1, and
// different for every message, so a result shows where it came from.
inline LRESULT TargetResult(UINT message)
{
    return static_cast<LRESULT>(0x5E000000 | message);
}

// Test windows of class "WindowTestTarget". Their procedure is a plain
// function: while a TargetRecording exists it logs every message and answers
// TargetResult instead of DefWindowProcW; otherwise it is DefWindowProcW.
HWND CreateTarget(DWORD style = WS_POPUP, HWND parent = nullptr, int id = 0);
WNDPROC TargetProc();

class TargetRecording {
public:
    TargetRecording();
    ~TargetRecording();
    TargetRecording(const TargetRecording&) = delete;
    TargetRecording& operator=(const TargetRecording&) = delete;

    const std::vector<Received>& Log() const { return log; }
    // How often message arrived (for any target window).
    int Count(UINT message) const;
    void Clear() { log.clear(); }
    // The log as text, for a failure message.
    std::string Dump() const;

private:
    std::vector<Received> log;
};

// A class of this program whose procedure is ZWnd::WindowProcEntry.
const wchar_t* BoundClassName();

// Destroys its window, if it still is one, when the test leaves its scope.
class ScopedWindow {
public:
    explicit ScopedWindow(HWND window) : window(window) {}
    ~ScopedWindow()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    HWND Get() const { return window; }

private:
    HWND window;
};

// True when the program runs under Wine.
bool RunningOnWine();

// A value that is no window handle (window handles are even under Wine, and
// this one is not a live handle under Windows either).
inline HWND NotAWindow()
{
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4321));
}

// Message number as text, for failure messages.
std::string Hex(ULONG_PTR value);

// What WinHelpW passed on to the help program.
struct HelpRequest {
    HWND window;
    UINT command;
    LONG data;
    std::string file;
};

// Stands in for the help program while it exists. Wine's WinHelpW sends
// the request to the top-level window of class "MS_WINHELP" as WM_COPYDATA
// (a WINHELP block tagged 0xA1DE505); Windows speaks another protocol, so
// tests that use this run only under Wine.
class HelpListener {
public:
    HelpListener();
    ~HelpListener();
    HelpListener(const HelpListener&) = delete;
    HelpListener& operator=(const HelpListener&) = delete;

    bool IsListening() const { return window != nullptr; }
    const std::vector<HelpRequest>& Requests() const { return requests; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window = nullptr;
    std::vector<HelpRequest> requests;
};
