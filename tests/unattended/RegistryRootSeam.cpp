// Linked into the seamed copy of the utility beside RegistrySeam.cpp. Every
// registry function that the program imports is wrapped here, and the calls
// are counted by the predefined key they name as the key they work on: as
// the program exits it says
//   registry roots: HKEY_CLASSES_ROOT <calls>, HKEY_LOCAL_MACHINE <calls>
// A registry function that the program imports and that is not wrapped here
// ends the program before it starts, so that no call goes uncounted.
#include <windows.h>

#include <string.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"

namespace {

int classesRootCalls = 0;
int machineCalls = 0;

void Count(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        ++classesRootCalls;
    if (key == HKEY_LOCAL_MACHINE)
        ++machineCalls;
}

decltype(&RegCloseKey) realCloseKey = nullptr;
decltype(&RegCreateKeyExW) realCreateKeyEx = nullptr;
decltype(&RegDeleteKeyExW) realDeleteKey = nullptr;
decltype(&RegDeleteValueW) realDeleteValue = nullptr;
decltype(&RegEnumKeyExW) realEnumKeyEx = nullptr;
decltype(&RegOpenKeyExW) realOpenKeyEx = nullptr;
decltype(&RegQueryInfoKeyW) realQueryInfoKey = nullptr;
decltype(&RegQueryValueExW) realQueryValueEx = nullptr;
decltype(&RegSetValueExW) realSetValueEx = nullptr;

LSTATUS WINAPI CloseKey(HKEY key)
{
    Count(key);
    return realCloseKey(key);
}

LSTATUS WINAPI CreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                           const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    Count(key);
    return realCreateKeyEx(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

LSTATUS WINAPI DeleteKey(HKEY key, LPCWSTR subKey, REGSAM view, DWORD reserved)
{
    Count(key);
    return realDeleteKey(key, subKey, view, reserved);
}

LSTATUS WINAPI DeleteValue(HKEY key, LPCWSTR name)
{
    Count(key);
    return realDeleteValue(key, name);
}

LSTATUS WINAPI EnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
                         LPDWORD classLength, PFILETIME lastWrite)
{
    Count(key);
    return realEnumKeyEx(key, index, name, nameLength, reserved, keyClass, classLength, lastWrite);
}

LSTATUS WINAPI OpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    Count(key);
    return realOpenKeyEx(key, subKey, options, access, result);
}

LSTATUS WINAPI QueryInfoKey(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                            LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                            LPDWORD maxValueLength, LPDWORD securityDescriptor, PFILETIME lastWrite)
{
    Count(key);
    return realQueryInfoKey(key, keyClass, classLength, reserved, subKeys, maxSubKeyLength, maxClassLength, values,
                            maxValueNameLength, maxValueLength, securityDescriptor, lastWrite);
}

LSTATUS WINAPI QueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    Count(key);
    return realQueryValueEx(key, name, reserved, type, data, size);
}

LSTATUS WINAPI SetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    Count(key);
    return realSetValueEx(key, name, reserved, type, data, size);
}

const ImportWrapper wrappers[] = {
    Wrapper("RegCloseKey", realCloseKey, CloseKey),
    Wrapper("RegCreateKeyExW", realCreateKeyEx, CreateKeyEx),
    Wrapper("RegDeleteKeyExW", realDeleteKey, DeleteKey),
    Wrapper("RegDeleteValueW", realDeleteValue, DeleteValue),
    Wrapper("RegEnumKeyExW", realEnumKeyEx, EnumKeyEx),
    Wrapper("RegOpenKeyExW", realOpenKeyEx, OpenKeyEx),
    Wrapper("RegQueryInfoKeyW", realQueryInfoKey, QueryInfoKey),
    Wrapper("RegQueryValueExW", realQueryValueEx, QueryValueEx),
    Wrapper("RegSetValueExW", realSetValueEx, SetValueEx),
};

// The seams' own registry function, which the program does not call.
const char seamsOwn[] = "RegOverridePredefKey";

[[noreturn]] void Refuse(const char* function)
{
    Say("registry root seam: %s is imported but not counted", function);
    ExitProcess(seamNotSetUp);
}

bool IsWrapped(const char* function)
{
    for (const ImportWrapper& wrapper : wrappers) {
        if (!strcmp(wrapper.function, function))
            return true;
    }
    return false;
}

class RegistryRootSeam {
public:
    RegistryRootSeam()
    {
        // A function that the program does not import stays unwrapped.
        for (const ImportWrapper& wrapper : wrappers)
            *wrapper.real = ReplaceImport("advapi32.dll", wrapper.function, wrapper.replacement);
        for (int index = 0; const char* function = ImportedFunction("advapi32.dll", index); ++index) {
            if (!strncmp(function, "Reg", 3) && !IsWrapped(function) && strcmp(function, seamsOwn) != 0)
                Refuse(function);
        }
    }

    ~RegistryRootSeam()
    {
        Say("registry roots: HKEY_CLASSES_ROOT %d, HKEY_LOCAL_MACHINE %d", classesRootCalls, machineCalls);
    }
};

RegistryRootSeam seam;

} // namespace
