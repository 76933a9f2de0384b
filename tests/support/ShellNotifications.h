#pragma once

#include <windows.h>

#include <shlobj.h>

// Counts the shell's association-change notifications that reach this
// process through its own registration.
class ShellNotifications {
public:
    ShellNotifications()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Receive;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ShellNotificationCounter";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
        SHChangeNotifyEntry everything = {nullptr, TRUE};
        registration = SHChangeNotifyRegister(window, SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                              SHCNE_ASSOCCHANGED, notificationMessage, 1, &everything);
        count = 0;
    }
    ~ShellNotifications()
    {
        SHChangeNotifyDeregister(registration);
        DestroyWindow(window);
    }

    // Notifications received so far, after taking those still queued.
    int Count() const
    {
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        return count;
    }
    bool Registered() const { return registration != 0; }

private:
    static constexpr UINT notificationMessage = WM_APP + 0x200;
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == notificationMessage) {
            LONG event = 0;
            PIDLIST_ABSOLUTE* items = nullptr;
            HANDLE lock =
                SHChangeNotification_Lock(reinterpret_cast<HANDLE>(wParam), static_cast<DWORD>(lParam), &items, &event);
            if (event & SHCNE_ASSOCCHANGED)
                ++count;
            if (lock)
                SHChangeNotification_Unlock(lock);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window = nullptr;
    ULONG registration = 0;
    static inline int count = 0;
};
