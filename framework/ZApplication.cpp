#include "ZApplication.h"

#include <algorithm>

#include "PathFunctions.h"
#include "ProcessState.h"
#include "SystemVersion.h"
#include "window/ZDialog.h"
#include "window/ZWnd.h"

ZApplication::ZApplication()
{
    // Built before the application registers, so destroyed after it.
    ProcessTables();

    if (GetApplication())
        throw 0;
    SetApplication(this);

    if (IsWindows95())
        wheelMessage = RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");

    mainWindow = nullptr;
    handleRef = GetModuleHandleW(nullptr);
    SetModuleHandles(handleRef);
    SetResourceHandle(handleRef);
    appName = L"Application";

    wchar_t name[MAX_PATH] = {};
    const ZString modulePath = GetModulePath();
    lstrcpynW(name, FindFileNamePart(modulePath.c_str()), MAX_PATH);
    ReplaceExtension(name, L".hlp");
    helpFile = name;
}

ZApplication::~ZApplication()
{
    if (mutex.IsValid()) {
        ReleaseMutex(mutex.GetHandle());
        mutex.Close();
    }
}

bool ZApplication::Attach(HINSTANCE)
{
    return false;
}

int ZApplication::ExitInstance()
{
    return exitCode;
}

bool ZApplication::OnIdle(int)
{
    return false;
}

bool ZApplication::PreTranslateMessage(MSG*)
{
    return false;
}

bool ZApplication::SetAppName(UINT stringId)
{
    wchar_t name[1024] = {};
    if (LoadStringW(handleRef, stringId, name, 1024) == 0)
        return true;
    if (wchar_t* lineFeed = wcschr(name, L'\n'))
        *lineFeed = L'\0';
    appName = name;
    return true;
}

void ZApplication::AddIdleWindow(ZWnd* window)
{
    idleWindows.push_back(window);
}

void ZApplication::RemoveIdleWindow(ZWnd* window)
{
    idleWindows.erase(std::remove(idleWindows.begin(), idleWindows.end(), window), idleWindows.end());
}

bool ZApplication::RunIdleHooks(int count)
{
    bool moreIdle = OnIdle(count);
    // A hook may change the list; this pass calls the windows listed when it began.
    const std::vector<ZWnd*> windows = idleWindows;
    for (ZWnd* window : windows) {
        if (window->OnIdle())
            moreIdle = true;
    }
    return moreIdle;
}

int ZApplication::Run()
{
    MSG message = {};
    int idleCount = 0;
    bool idle = true;

    if (!mainWindow || !mainWindow->GetHandle()) {
        DeleteTemporaryObjects();
        exitCode = static_cast<int>(message.wParam);
        return ExitInstance();
    }

    const bool dialogMainWindow = dynamic_cast<ZDialog*>(mainWindow) != nullptr;
    for (;;) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageW(&message, nullptr, 0, 0)) {
                exitCode = static_cast<int>(message.wParam);
                return ExitInstance();
            }
            if (!PreTranslateMessage(&message)) {
                const bool dialogTookIt = dialogMainWindow && IsDialogMessageW(mainWindow->GetHandle(), &message);
                if (!dialogTookIt) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            idle = true;
            idleCount = 0;
        } else if (idle) {
            idle = RunIdleHooks(idleCount++);
        } else {
            WaitMessage();
        }
        DeleteTemporaryObjects();
    }
}
