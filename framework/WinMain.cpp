// The program entry. The C run-time start code calls it (the program is
// linked with -municode); an application defines no entry of its own.
#include <windows.h>

#include "ProcessState.h"
#include "ZApplication.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    ZApplication* application = GetApplication();
    if (!application) {
        MessageBoxW(nullptr, L"No ZApplication exists!", L"ZAL Error", MB_ICONERROR);
        return 0;
    }

    application->handleRef = instance;
    application->showCommand = showCommand;
    SetModuleHandles(instance);
    SetResourceHandle(instance);

    if (!application->InitInstance())
        return 0;
    return application->Run();
}
