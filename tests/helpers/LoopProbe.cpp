// Drives the application object's start-up and message loop in one of
// several modes, named on the command line, and reports what happened.
#include "HelperOutput.h"
#include "MemoryDialogTemplate.h"
#include "ProcessState.h"
#include "ZApplication.h"
#include "window/ZDialog.h"
#include "window/ZWnd.h"

namespace {

const UINT_PTR stopTimerDelay = 300;

class ReportedObject : public ZObject {
public:
    ~ReportedObject() override { Say("temporary deleted"); }
    bool IsValid() const override { return true; }
};

class IdleWindow : public ZWnd {
public:
    IdleWindow(const char* name, int trueCalls) : name(name), trueCalls(trueCalls) {}
    bool OnIdle() override
    {
        Say("%s idle", name);
        return trueCalls-- > 0;
    }

private:
    const char* name;
    int trueCalls;
};

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        Say("dispatched");
    if (message == WM_KEYDOWN && wParam == VK_TAB)
        Say("tab dispatched");
    return DefWindowProcW(window, message, wParam, lParam);
}

class LoopProbe : public ZApplication {
public:
    ~LoopProbe() override { Say("tables alive at application destruction: %d", ProcessTablesAlive() ? 1 : 0); }

    bool InitInstance() override
    {
        if (CommandLineHas(L"init-false"))
            return false;
        if (CommandLineHas(L"temporaries")) {
            AddTemporaryObject(new ReportedObject);
            Say("InitInstance done");
            return true;
        }

        if (CommandLineHas(L"dialog-main")) {
            // The dialog loop's part: Tab moves the focus from OK to Cancel.
            dialog.SetTemplate(nullptr, memoryTemplate.Data());
            dialog.CreateModeless(0);
            SetMainWindow(&dialog);
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
            SetTimer(nullptr, 0, stopTimerDelay, nullptr);
            return true;
        }

        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = ProbeWindowProc;
        windowClass.hInstance = GetInstanceHandle();
        windowClass.lpszClassName = L"LoopProbeWindow";
        RegisterClassW(&windowClass);
        HWND window = CreateWindowExW(0, L"LoopProbeWindow", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetInstanceHandle(), nullptr);
        mainWindow.Attach(window);
        SetMainWindow(&mainWindow);

        if (CommandLineHas(L"quit5"))
            PostQuitMessage(5);
        if (CommandLineHas(L"plain-keys"))
            PostMessageW(window, WM_KEYDOWN, VK_TAB, 1);
        if (CommandLineHas(L"idle-windows")) {
            AddIdleWindow(&first);
            AddIdleWindow(&second);
        }
        // Ends the run once the loop has gone to sleep.
        SetTimer(nullptr, 0, stopTimerDelay, nullptr);
        return true;
    }

    int ExitInstance() override
    {
        Say("ExitInstance");
        return ZApplication::ExitInstance();
    }

    bool OnIdle(int count) override
    {
        if (CommandLineHas(L"keys"))
            return false;
        Say("idle %d", count);
        if (CommandLineHas(L"pretranslate") && count == 1 && !posted) {
            posted = true;
            PostMessageW(mainWindow.GetHandle(), WM_USER, 0, 0);
        }
        if (CommandLineHas(L"idle-windows"))
            return false;
        return count < 2;
    }

    bool PreTranslateMessage(MSG* message) override
    {
        if (message->message == WM_TIMER && !message->hwnd) {
            Say("timer");
            if (dialog.GetHandle())
                Say("focus on %s", GetFocus() == GetDlgItem(dialog.GetHandle(), IDCANCEL) ? "Cancel" : "other");
            PostQuitMessage(0);
            return true;
        }
        if (message->message == WM_USER) {
            Say("pretranslated");
            return true;
        }
        return false;
    }

private:
    ZWnd mainWindow;
    MemoryTemplate memoryTemplate;
    ZDialog dialog{nullptr, 0};
    IdleWindow first{"first", 1};
    IdleWindow second{"second", 0};
    bool posted = false;
};

LoopProbe application;

} // namespace
