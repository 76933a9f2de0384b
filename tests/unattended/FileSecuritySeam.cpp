// Linked into the copy of the utility with the registry seam: makes the
// program's file security calls answer as Windows would for the paths that
// GLYPHASSOC_SEAM_SECURITY names, where Wine makes every object's security
// up from Unix permissions. Its entries are separated by "|", each a path,
// "*" and what that path answers: a security descriptor in SDDL, or
// "error:<code>" for a read that fails. An entry with an empty path answers
// for every other path. Without the variable the seam does nothing. With it,
// the program also no longer finds that it runs on Wine, and each path it
// asks about is said on standard output ("security asked: <path>").
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <stdlib.h>
#include <wchar.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"

namespace {

wchar_t answers[8192] = {};

decltype(&GetProcAddress) realGetProcAddress = nullptr;

// The answer of the entry for path (or of the entry for every other path),
// copied into answer; false when there is none.
bool FindAnswer(LPCWSTR path, wchar_t (&answer)[2048])
{
    const wchar_t* fallback = nullptr;
    for (const wchar_t* entry = answers; *entry;) {
        const wchar_t* end = wcschr(entry, L'|');
        const wchar_t* star = wcschr(entry, L'*');
        if (!end)
            end = entry + wcslen(entry);
        if (star && star < end) {
            const size_t pathLength = static_cast<size_t>(star - entry);
            if (pathLength == 0 && !fallback)
                fallback = star + 1;
            if (pathLength && pathLength == wcslen(path) && !_wcsnicmp(entry, path, pathLength)) {
                lstrcpynW(answer, star + 1, static_cast<int>(end - star));
                return true;
            }
        }
        entry = *end ? end + 1 : end;
    }
    if (!fallback)
        return false;
    const wchar_t* end = wcschr(fallback, L'|');
    lstrcpynW(answer, fallback, end ? static_cast<int>(end - fallback + 1) : 2048);
    return true;
}

DWORD WINAPI GetNamedSecurity(LPCWSTR path, SE_OBJECT_TYPE type, SECURITY_INFORMATION, PSID* owner, PSID* group,
                              PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    Say("security asked: %ls", path);
    wchar_t answer[2048];
    if (type != SE_FILE_OBJECT || !FindAnswer(path, answer))
        return ERROR_FILE_NOT_FOUND;
    if (!wcsncmp(answer, L"error:", 6))
        return static_cast<DWORD>(_wtoi(answer + 6));
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(answer, SDDL_REVISION_1, descriptor, nullptr))
        return GetLastError();
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    PACL readDacl = nullptr;
    PSID readOwner = nullptr;
    GetSecurityDescriptorOwner(*descriptor, &readOwner, &defaulted);
    GetSecurityDescriptorDacl(*descriptor, &present, &readDacl, &defaulted);
    if (owner)
        *owner = readOwner;
    if (group)
        *group = nullptr;
    if (dacl)
        *dacl = present ? readDacl : nullptr;
    if (sacl)
        *sacl = nullptr;
    return ERROR_SUCCESS;
}

FARPROC WINAPI GetProcAddressOffWine(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) && !strcmp(name, "wine_get_version"))
        return nullptr;
    return realGetProcAddress(module, name);
}

class FileSecuritySeam {
public:
    FileSecuritySeam()
    {
        if (!GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", answers, 8192) || !answers[0])
            return;
        realGetProcAddress = reinterpret_cast<decltype(&GetProcAddress)>(ReplaceImport(
            "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(GetProcAddressOffWine)));
        if (!realGetProcAddress ||
            !ReplaceImport("advapi32.dll", "GetNamedSecurityInfoW", reinterpret_cast<void*>(GetNamedSecurity))) {
            Say("file security seam: a function is not called through the import table");
            ExitProcess(seamNotSetUp);
        }
    }
};

FileSecuritySeam seam;

} // namespace
