// Moving and centring windows, and the help file of a window.
#include "WindowUtilities.h"

#include "../ProcessState.h"
#include "../ZApplication.h"
#include "ZWnd.h"

int GetCenteredPosition(HWND window, HWND reference, int* x, int* y)
{
    if (!IsWindow(window) || IsIconic(window) || IsZoomed(window))
        return 0;

    if (reference && !IsWindowVisible(reference))
        reference = nullptr;
    RECT area = {};
    if (reference && IsWindow(reference)) {
        GetWindowRect(reference, &area);
    } else {
        area.right = GetSystemMetrics(SM_CXSCREEN);
        area.bottom = GetSystemMetrics(SM_CYSCREEN);
    }

    RECT own = {};
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;

    // Signed division truncates toward zero: a reference 101 pixels
    // narrower puts the window 50 (not 51) pixels left of it.
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;

    int boundsLeft = 0;
    int boundsTop = 0;
    int boundsWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int boundsHeight = 0;
    if (boundsWidth != 0) {
        boundsLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
        boundsTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
        boundsHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        boundsWidth = GetSystemMetrics(SM_CXFULLSCREEN);
        boundsHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    }

    // Far edges first, so that a window larger than the bounds ends on
    // their left and top edges.
    if (left >= boundsLeft + boundsWidth - width)
        left = boundsLeft + boundsWidth - width;
    if (top >= boundsTop + boundsHeight - height)
        top = boundsTop + boundsHeight - height;
    if (left <= boundsLeft)
        left = boundsLeft;
    if (top <= boundsTop)
        top = boundsTop;

    *x = left;
    *y = top;
    return 1;
}

int CenterWindowOver(HWND window, HWND reference)
{
    int x = 0;
    int y = 0;
    if (!GetCenteredPosition(window, reference, &x, &y))
        return 0;
    UINT flags = SWP_NOSIZE | SWP_NOZORDER;
    if (!IsWindowVisible(window))
        flags |= SWP_NOREDRAW;
    return SetWindowPos(window, nullptr, x, y, 0, 0, flags);
}

bool ZWnd::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    return ::MoveWindow(handleRef, x, y, width, height, repaint) != FALSE;
}

bool ZWnd::MoveWindow(const RECT& rect, bool repaint)
{
    return MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

int ZWnd::CenterWindow(HWND reference)
{
    if (!reference)
        reference = GetParent(handleRef);
    return CenterWindowOver(handleRef, reference);
}

// windows.h makes this member WinHelpW, hence the explicit global call.
bool ZWnd::WinHelp(ULONG_PTR data, UINT command)
{
    return WinHelpFor(handleRef, data, command);
}

bool ZWnd::WinHelpFor(HWND window, ULONG_PTR data, UINT command)
{
    // Without an application object there is no help file to name.
    const ZApplication* application = GetApplication();
    const ZString helpFile = application ? application->GetHelpFile() : ZString();
    return ::WinHelpW(window, application ? helpFile.c_str() : nullptr, command, data) != FALSE;
}
