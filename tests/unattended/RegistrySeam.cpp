// Linked into a copy of the utility, with its own application object, entry
// and resources, so that the whole program runs as it ships. Before the
// program starts, this seam redirects HKEY_CLASSES_ROOT to the scratch key
// below HKEY_CURRENT_USER that GLYPHASSOC_SEAM_ROOT names (without one the
// program ends at once, before it can touch anything), and counts the
// program's registry changes: the calls that can make or alter a key or a
// value. With GLYPHASSOC_SEAM_END_AT=k the process ends the moment it is
// about to make its k-th change, as a process that is killed, crashes or
// loses power does; otherwise it says how many changes it made as it exits.
#include <windows.h>

#include <stdlib.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"

namespace {

int changes = 0;
int endAt = 0;

decltype(&RegCreateKeyExW) realCreateKeyEx = nullptr;
decltype(&RegSetValueExW) realSetValueEx = nullptr;
decltype(&RegDeleteValueW) realDeleteValue = nullptr;
decltype(&RegDeleteKeyW) realDeleteKey = nullptr;

void Change()
{
    if (++changes == endAt)
        TerminateProcess(GetCurrentProcess(), endedAtTheChange);
}

LSTATUS WINAPI CreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                           const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    Change();
    return realCreateKeyEx(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

LSTATUS WINAPI SetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    Change();
    return realSetValueEx(key, name, reserved, type, data, size);
}

LSTATUS WINAPI DeleteValue(HKEY key, LPCWSTR name)
{
    Change();
    return realDeleteValue(key, name);
}

LSTATUS WINAPI DeleteKey(HKEY key, LPCWSTR subKey)
{
    Change();
    return realDeleteKey(key, subKey);
}

template <typename Function>
bool Wrap(const char* name, Function*& real, Function* wrapper)
{
    real = reinterpret_cast<Function*>(ReplaceImport("advapi32.dll", name, reinterpret_cast<void*>(wrapper)));
    return real != nullptr;
}

[[noreturn]] void Refuse(const char* why)
{
    Say("registry seam: %s", why);
    ExitProcess(seamNotSetUp);
}

class RegistrySeam {
public:
    RegistrySeam()
    {
        wchar_t root[512] = {};
        if (!GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", root, 512) || !root[0])
            Refuse("GLYPHASSOC_SEAM_ROOT names no scratch key");
        HKEY scratch = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, root, 0, KEY_ALL_ACCESS, &scratch) != ERROR_SUCCESS)
            Refuse("the scratch key cannot be opened");
        if (RegOverridePredefKey(HKEY_CLASSES_ROOT, scratch) != ERROR_SUCCESS)
            Refuse("HKEY_CLASSES_ROOT cannot be redirected");
        RegCloseKey(scratch);

        wchar_t number[16] = {};
        if (GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_END_AT", number, 16))
            endAt = _wtoi(number);
        if (!Wrap("RegCreateKeyExW", realCreateKeyEx, CreateKeyEx) ||
            !Wrap("RegSetValueExW", realSetValueEx, SetValueEx) ||
            !Wrap("RegDeleteValueW", realDeleteValue, DeleteValue) || !Wrap("RegDeleteKeyW", realDeleteKey, DeleteKey))
            Refuse("a registry function is not called through the import table");
    }

    ~RegistrySeam() { Say("registry changes: %d", changes); }
};

RegistrySeam seam;

} // namespace
