#pragma once

#include <windows.h>

// Registers a window class of the instance module (GetInstanceHandle) whose
// procedure is ZWnd::WindowProcEntry, so that ZWnd::CreateEx binds its
// object to the new window. True also when this module already has the
// class with that procedure; false when the name is taken by another
// procedure, or when the instance handle is unset.
bool RegisterWindowClass(const wchar_t* className, UINT style = CS_DBLCLKS, HBRUSH background = nullptr,
                         HICON icon = nullptr, HCURSOR cursor = nullptr);
