#pragma once

#include <windows.h>

#include <vector>

#include "ZModule.h"
#include "ZMutex.h"
#include "ZString.h"

class ZWnd;

// The program's application object. A program defines exactly one static
// object of a class derived from it; the framework's wWinMain finds it,
// calls InitInstance and runs the message loop.
class ZApplication : public ZModule {
public:
    // Registers the object as the application; throws 0 if one exists already.
    ZApplication();
    ~ZApplication() override;

    // Always false: the instance handle is set by the constructor and the entry.
    bool Attach(HINSTANCE module) override;

    // The program's start-up; false ends the process with 0 and no loop.
    virtual bool InitInstance() = 0;
    // The process exit code; by default the wParam of the WM_QUIT that ended Run.
    virtual int ExitInstance();
    // Called while the queue is empty; true asks for another call before waiting.
    virtual bool OnIdle(int count);
    // True takes the message: it is then neither translated nor dispatched.
    virtual bool PreTranslateMessage(MSG* message);

    // The message loop; returns ExitInstance's result.
    int Run();

    // Sets the application name from a string resource of this module; always true.
    bool SetAppName(UINT stringId);
    const ZString& GetAppName() const { return appName; }
    ZString GetHelpFile() const { return helpFile; }

    // The main window; Run loops only while one with a window handle is set.
    ZWnd* GetMainWindow() const { return mainWindow; }
    void SetMainWindow(ZWnd* window) { mainWindow = window; }
    // Windows whose OnIdle hook runs during idle time (not owned).
    void AddIdleWindow(ZWnd* window);
    void RemoveIdleWindow(ZWnd* window);

    int GetShowCommand() const { return showCommand; }
    int GetExitCode() const { return exitCode; }

private:
    friend int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int);

    bool RunIdleHooks(int count);

    ZWnd* mainWindow = nullptr;
    ZString helpFile;
    ZString appName;
    ZMutex mutex;
    int showCommand = 0;
    int exitCode = 0;
    std::vector<ZWnd*> idleWindows;
};
