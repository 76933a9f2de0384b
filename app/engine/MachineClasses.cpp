#include "MachineClasses.h"

namespace {

HKEY classes = nullptr;
LSTATUS openError = ERROR_SUCCESS;
bool opened = false;

} // namespace

HKEY MachineClasses()
{
    if (!opened) {
        opened = true;
        openError = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_READ | KEY_WRITE, &classes);
        if (openError != ERROR_SUCCESS)
            classes = nullptr;
    }
    if (!classes)
        SetLastError(static_cast<DWORD>(openError));
    return classes;
}

void CloseMachineClasses()
{
    if (classes)
        RegCloseKey(classes);
    classes = nullptr;
    openError = ERROR_SUCCESS;
    opened = false;
}
