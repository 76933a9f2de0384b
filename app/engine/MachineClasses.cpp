#include "MachineClasses.h"

namespace {

// A key of HKEY_LOCAL_MACHINE, opened once for the run.
struct MachineKey {
    const wchar_t* path;
    REGSAM view;
    HKEY key = nullptr;
    LSTATUS openError = ERROR_SUCCESS;
    bool opened = false;

    HKEY Get()
    {
        if (!opened) {
            opened = true;
            openError = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WRITE | view, &key);
            if (openError != ERROR_SUCCESS)
                key = nullptr;
        }
        if (!key)
            SetLastError(static_cast<DWORD>(openError));
        return key;
    }

    void Close()
    {
        if (key)
            RegCloseKey(key);
        key = nullptr;
        openError = ERROR_SUCCESS;
        opened = false;
    }
};

MachineKey classes{L"Software\\Classes", 0};
MachineKey software{L"Software", KEY_WOW64_64KEY};

} // namespace

HKEY MachineClasses()
{
    return classes.Get();
}

HKEY MachineSoftware()
{
    return software.Get();
}

void CloseMachineClasses()
{
    classes.Close();
    software.Close();
}
