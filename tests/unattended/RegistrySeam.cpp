// Linked into a copy of the utility, with its own application object, entry
// and resources, so that the whole program runs as it ships. Before the
// program starts, this seam redirects HKEY_LOCAL_MACHINE to the scratch key
// below HKEY_CURRENT_USER that GLYPHASSOC_SEAM_ROOT names, whose
// Software\Classes the program then changes (without one the program ends at
// once, before it can touch anything), and HKEY_CURRENT_USER to its subkey
// User, and counts the program's registry changes: the calls that can make or
// alter a key or a value. As it exits it says how many changes it made. The environment
// steers a run at its k-th change:
//   GLYPHASSOC_SEAM_END_AT=k    the process ends there, as a process that is
//                               killed, crashes or loses power does;
//   GLYPHASSOC_SEAM_PAUSE_AT=k  it sets the event <events>.paused and waits
//                               for <events>.go before it makes the change,
//                               and with GLYPHASSOC_SEAM_PAUSE_EACH=1 before
//                               every change after it too;
//   GLYPHASSOC_SEAM_FAIL_AT=k   it fails there as GLYPHASSOC_SEAM_FAILURE
//                               says (FailureSeam.h).
// The association mutex is the scratch key's own, and with
// GLYPHASSOC_SEAM_ACCOUNT the run meets it as one account among those of a
// real machine (MutexSeam.cpp).
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include "FailureSeam.h"
#include "HelperOutput.h"
#include "ImportPatch.h"
#include "MutexSeam.h"
#include "RegistrySeamCodes.h"

namespace {

int changes = 0;
int endAt = 0;
int pauseAt = 0;
bool pauseEach = false;
int failAt = 0;
wchar_t events[256] = {};
wchar_t root[512] = {};

decltype(&RegCreateKeyExW) realCreateKeyEx = nullptr;
decltype(&RegSetValueExW) realSetValueEx = nullptr;
decltype(&RegDeleteValueW) realDeleteValue = nullptr;
decltype(&RegDeleteKeyExW) realDeleteKey = nullptr;

// Sets the event <events><suffix>, which the steering test made.
void Signal(const wchar_t* suffix)
{
    wchar_t name[300];
    _snwprintf(name, 299, L"%ls%ls", events, suffix);
    name[299] = L'\0';
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (event) {
        SetEvent(event);
        CloseHandle(event);
    }
}

void WaitForGoOn()
{
    wchar_t name[300];
    _snwprintf(name, 299, L"%ls.go", events);
    name[299] = L'\0';
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, name);
    Signal(L".paused");
    if (go) {
        WaitForSingleObject(go, INFINITE);
        CloseHandle(go);
    }
}

void Change()
{
    ++changes;
    if (changes == endAt)
        TerminateProcess(GetCurrentProcess(), endedAtTheChange);
    if (pauseAt && (changes == pauseAt || (pauseEach && changes > pauseAt)))
        WaitForGoOn();
    if (changes == failAt)
        FailAsSteered();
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

LSTATUS WINAPI DeleteKey(HKEY key, LPCWSTR subKey, REGSAM view, DWORD reserved)
{
    Change();
    return realDeleteKey(key, subKey, view, reserved);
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
        if (!GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", root, 512) || !root[0])
            Refuse("GLYPHASSOC_SEAM_ROOT names no scratch key");
        HKEY scratch = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, root, 0, KEY_ALL_ACCESS, &scratch) != ERROR_SUCCESS)
            Refuse("the scratch key cannot be opened");
        if (RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch) != ERROR_SUCCESS)
            Refuse("HKEY_LOCAL_MACHINE cannot be redirected");
        // The running account is one of the scratch key's own, without a
        // choice of its own for any type, whatever other tests give the
        // prefix's one user: its lines and the dialog's OK are the machine's.
        HKEY user = nullptr;
        if (RegCreateKeyExW(scratch, L"User", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr) != ERROR_SUCCESS ||
            RegOverridePredefKey(HKEY_CURRENT_USER, user) != ERROR_SUCCESS)
            Refuse("HKEY_CURRENT_USER cannot be redirected");
        RegCloseKey(user);
        RegCloseKey(scratch);

        endAt = Number(L"GLYPHASSOC_SEAM_END_AT");
        pauseAt = Number(L"GLYPHASSOC_SEAM_PAUSE_AT");
        pauseEach = Number(L"GLYPHASSOC_SEAM_PAUSE_EACH") == 1;
        failAt = Number(L"GLYPHASSOC_SEAM_FAIL_AT");
        GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_EVENTS", events, 256);
        if (!WrapImport("advapi32.dll", "RegCreateKeyExW", realCreateKeyEx, CreateKeyEx) ||
            !WrapImport("advapi32.dll", "RegSetValueExW", realSetValueEx, SetValueEx) ||
            !WrapImport("advapi32.dll", "RegDeleteValueW", realDeleteValue, DeleteValue) ||
            !WrapImport("advapi32.dll", "RegDeleteKeyExW", realDeleteKey, DeleteKey))
            Refuse("a registry function is not called through the import table");
        if (!SeamTheMutex(root, static_cast<DWORD>(Number(L"GLYPHASSOC_SEAM_LOCK_WAIT")), Signal))
            Refuse("the mutex's functions are not called through the import table, or the account is unknown");
    }

    ~RegistrySeam()
    {
        Say("error mode: %u", GetErrorMode());
        Say("lock: %ls, taken %s", SeamedLockName(0), SeamedLockTaken(0));
        if (SeamedLockName(1))
            Say("older mutex: %ls, taken %s", SeamedLockName(1), SeamedLockTaken(1));
        Say("registry changes: %d", changes);
    }

private:
    static int Number(const wchar_t* variable)
    {
        wchar_t number[16] = {};
        GetEnvironmentVariableW(variable, number, 16);
        return _wtoi(number);
    }
};

RegistrySeam seam;

} // namespace
