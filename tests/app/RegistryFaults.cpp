#include "RegistryFaults.h"

#include <windows.h>

#include "ImportPatch.h"

namespace {

bool armed = false;
int callCount = 0;
int failingCall = 0;

// True when this call is the one that is to fail.
bool Fails()
{
    if (!armed)
        return false;
    return ++callCount == failingCall;
}

decltype(&RegCreateKeyExW) realCreateKeyEx = nullptr;
decltype(&RegOpenKeyExW) realOpenKeyEx = nullptr;
decltype(&RegSetValueExW) realSetValueEx = nullptr;
decltype(&RegQueryValueExW) realQueryValueEx = nullptr;
decltype(&RegDeleteValueW) realDeleteValue = nullptr;
decltype(&RegDeleteKeyExW) realDeleteKey = nullptr;
decltype(&RegEnumKeyExW) realEnumKeyEx = nullptr;
decltype(&RegQueryInfoKeyW) realQueryInfoKey = nullptr;

LSTATUS WINAPI CreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                           const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realCreateKeyEx(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

LSTATUS WINAPI OpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realOpenKeyEx(key, subKey, options, access, result);
}

LSTATUS WINAPI SetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realSetValueEx(key, name, reserved, type, data, size);
}

LSTATUS WINAPI QueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realQueryValueEx(key, name, reserved, type, data, size);
}

LSTATUS WINAPI DeleteValue(HKEY key, LPCWSTR name)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realDeleteValue(key, name);
}

LSTATUS WINAPI DeleteKey(HKEY key, LPCWSTR subKey, REGSAM view, DWORD reserved)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realDeleteKey(key, subKey, view, reserved);
}

LSTATUS WINAPI EnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
                         LPDWORD classLength, PFILETIME lastWrite)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realEnumKeyEx(key, index, name, nameLength, reserved, keyClass, classLength, lastWrite);
}

LSTATUS WINAPI QueryInfoKey(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                            LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                            LPDWORD maxValueLength, LPDWORD securityDescriptor, PFILETIME lastWrite)
{
    if (Fails())
        return ERROR_ACCESS_DENIED;
    return realQueryInfoKey(key, keyClass, classLength, reserved, subKeys, maxSubKeyLength, maxClassLength, values,
                            maxValueNameLength, maxValueLength, securityDescriptor, lastWrite);
}

std::vector<std::string> Patch()
{
    const ImportWrapper wrappers[] = {
        Wrapper("RegCreateKeyExW", realCreateKeyEx, CreateKeyEx),
        Wrapper("RegOpenKeyExW", realOpenKeyEx, OpenKeyEx),
        Wrapper("RegSetValueExW", realSetValueEx, SetValueEx),
        Wrapper("RegQueryValueExW", realQueryValueEx, QueryValueEx),
        Wrapper("RegDeleteValueW", realDeleteValue, DeleteValue),
        Wrapper("RegDeleteKeyExW", realDeleteKey, DeleteKey),
        Wrapper("RegEnumKeyExW", realEnumKeyEx, EnumKeyEx),
        Wrapper("RegQueryInfoKeyW", realQueryInfoKey, QueryInfoKey),
    };

    std::vector<std::string> patched;
    for (const ImportWrapper& wrapper : wrappers) {
        if (void* real = ReplaceImport("advapi32.dll", wrapper.function, wrapper.replacement)) {
            *wrapper.real = real;
            patched.push_back(wrapper.function);
        }
    }
    return patched;
}

} // namespace

namespace RegistryFaults {

std::vector<std::string> Install()
{
    static const std::vector<std::string> patched = Patch();
    return patched;
}

void Arm(int failAt)
{
    callCount = 0;
    failingCall = failAt;
    armed = true;
}

int Disarm()
{
    armed = false;
    return callCount;
}

} // namespace RegistryFaults
