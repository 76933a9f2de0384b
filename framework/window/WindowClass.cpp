#include "WindowClass.h"

#include "../ProcessState.h"
#include "ZWnd.h"

bool RegisterWindowClass(const wchar_t* className, UINT style, HBRUSH background, HICON icon, HCURSOR cursor)
{
    HINSTANCE instance = nullptr;
    try {
        instance = GetInstanceHandle();
    } catch (...) {
        return false;
    }

    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, className, &existing))
        return existing.lpfnWndProc == ZWnd::WindowProcEntry;

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = ZWnd::WindowProcEntry;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}
