#pragma once

#include <windows.h>

#include <string>

// A top-level STATIC window of this program, for owners and references.
inline HWND NewPopup(const wchar_t* caption, DWORD style = WS_POPUP, int x = 0, int y = 0, int width = 10,
                     int height = 10)
{
    return CreateWindowExW(0, L"STATIC", caption, style, x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A window handle as the icon editor writes it on the command line.
inline std::wstring HandleDecimal(HWND window)
{
    return std::to_wstring(static_cast<long>(reinterpret_cast<LONG_PTR>(window)));
}

inline RECT WindowRectOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}
