// A program without an application object and with an entry of its own, so
// that nothing sets the instance handle and fetching it throws. It reports
// what CreateEx answers, called directly and from inside a window procedure,
// where an exception leaving CreateEx would have to unwind through the
// system's frames (which a 32-bit build cannot do).
#include <windows.h>

#include <stdlib.h>

#include "HelperOutput.h"
#include "ProcessState.h"
#include "window/ZWnd.h"

namespace {

const char* CreateExAnswer()
{
    ZWnd object;
    return object.CreateEx(L"STATIC", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr) ? "true" : "false";
}

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        Say("inside a window procedure: %s", CreateExAnswer());
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    // An exception nobody catches ends the program with a line on standard
    // error, not with a message box that would wait for ever.
    _set_error_mode(_OUT_TO_STDERR);
    try {
        GetInstanceHandle();
        Say("instance handle set");
    } catch (int) {
        Say("instance handle unset");
    }

    try {
        Say("direct: %s", CreateExAnswer());
    } catch (...) {
        Say("direct: escaped");
    }

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ProbeWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"NoInstanceProbe";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, L"NoInstanceProbe", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    try {
        SendMessageW(window, WM_APP, 0, 0);
    } catch (...) {
        Say("inside a window procedure: escaped");
    }
    DestroyWindow(window);
    return 0;
}
