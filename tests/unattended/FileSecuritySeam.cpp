// Linked into the copy of the utility with the registry seam: makes the
// program's file calls answer as Windows would for the paths that
// GLYPHASSOC_SEAM_SECURITY names, where Wine makes every object's security
// up from Unix permissions, follows every link, and has no junctions. Its
// entries are separated by "|", each a path, "*" and what a file opened by
// that path answers:
// - a security descriptor in SDDL, or "error:<code>" for a read that fails
//   (GetSecurityInfo); an entry with an empty path answers for every other
//   path;
// - "tag=<hex>": opened as itself (FILE_FLAG_OPEN_REPARSE_POINT), it is a
//   reparse point with that tag, as a junction (A0000003) or a symbolic link
//   (A000000C) is on Windows;
// - "final=<path>": its final path (GetFinalPathNameByHandleW), as Windows
//   gives it for a file on a share ("\\?\UNC\server\share\...");
// - "type=<n>": its file type (GetFileType), as a pipe's (3);
// - "drive=<n>": with the path of a volume's root, that volume's drive type
//   (GetDriveTypeW): removable 2, network 4.
// Without the variable the seam does nothing. With it, the program also no
// longer finds that it runs on Wine, and each path whose security it reads is
// said on standard output ("security asked: <path>").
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

// The files the program opened, by the path it opened them with; the
// newest first where Windows gave a handle's value again.
struct Opened {
    HANDLE handle;
    DWORD flags;
    wchar_t path[MAX_PATH];
};
Opened opened[64] = {};
int openedCount = 0;

decltype(&GetProcAddress) realGetProcAddress = nullptr;
decltype(&CreateFileW) realCreateFile = nullptr;
decltype(&GetFileInformationByHandleEx) realGetFileInformationEx = nullptr;
decltype(&GetFileInformationByHandle) realGetFileInformation = nullptr;
decltype(&GetFinalPathNameByHandleW) realGetFinalPathName = nullptr;
decltype(&GetFileType) realGetFileType = nullptr;
decltype(&GetDriveTypeW) realGetDriveType = nullptr;
decltype(&GetSecurityInfo) realGetSecurityInfo = nullptr;

// The answer of kind (null: a security descriptor, which names no kind) of
// the entry for path, copied into answer without its kind; the entry for
// every other path answers for security only. False when there is none.
bool FindAnswer(const wchar_t* path, const wchar_t* kind, wchar_t (&answer)[2048])
{
    const wchar_t* fallback = nullptr;
    const wchar_t* fallbackEnd = nullptr;
    const size_t kindLength = kind ? wcslen(kind) : 0;
    for (const wchar_t* entry = answers; *entry;) {
        const wchar_t* end = wcschr(entry, L'|');
        if (!end)
            end = entry + wcslen(entry);
        const wchar_t* star = wcschr(entry, L'*');
        if (star && star < end) {
            const wchar_t* value = star + 1;
            const wchar_t* equals = wcschr(value, L'=');
            const bool named = equals && equals < end;
            const bool fits = kind ? named && static_cast<size_t>(equals - value) == kindLength &&
                                         !wcsncmp(value, kind, kindLength)
                                   : !named;
            const size_t pathLength = static_cast<size_t>(star - entry);
            if (fits && kind)
                value = equals + 1;
            if (fits && pathLength == 0 && !kind && !fallback) {
                fallback = value;
                fallbackEnd = end;
            }
            if (fits && pathLength && pathLength == wcslen(path) && !_wcsnicmp(entry, path, pathLength)) {
                lstrcpynW(answer, value, static_cast<int>(end - value + 1));
                return true;
            }
        }
        entry = *end ? end + 1 : end;
    }
    if (!fallback)
        return false;
    lstrcpynW(answer, fallback, static_cast<int>(fallbackEnd - fallback + 1));
    return true;
}

const Opened* Find(HANDLE handle)
{
    for (int i = openedCount - 1; i >= 0 && i >= openedCount - 64; --i) {
        if (opened[i % 64].handle == handle)
            return &opened[i % 64];
    }
    return nullptr;
}

bool FindNumber(HANDLE handle, const wchar_t* kind, DWORD& number, bool asItself = false)
{
    const Opened* file = Find(handle);
    wchar_t answer[2048];
    if (!file || (asItself && !(file->flags & FILE_FLAG_OPEN_REPARSE_POINT)) || !FindAnswer(file->path, kind, answer))
        return false;
    number = wcstoul(answer, nullptr, 16);
    return true;
}

HANDLE WINAPI CreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE templateFile)
{
    const HANDLE handle = realCreateFile(path, access, share, security, disposition, flags, templateFile);
    if (handle != INVALID_HANDLE_VALUE) {
        Opened& file = opened[openedCount++ % 64];
        file.handle = handle;
        file.flags = flags;
        lstrcpynW(file.path, path, MAX_PATH);
    }
    return handle;
}

BOOL WINAPI GetFileInformationEx(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size)
{
    if (!realGetFileInformationEx(handle, kind, information, size))
        return FALSE;
    DWORD tag = 0;
    if (kind == FileAttributeTagInfo && FindNumber(handle, L"tag", tag, true)) {
        auto* attributes = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(information);
        attributes->FileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        attributes->ReparseTag = tag;
    }
    return TRUE;
}

BOOL WINAPI GetFileInformation(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information)
{
    if (!realGetFileInformation(handle, information))
        return FALSE;
    DWORD tag = 0;
    if (FindNumber(handle, L"tag", tag, true))
        information->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return TRUE;
}

DWORD WINAPI GetFinalPathName(HANDLE handle, LPWSTR path, DWORD size, DWORD flags)
{
    const Opened* file = Find(handle);
    wchar_t answer[2048];
    if (!file || !FindAnswer(file->path, L"final", answer))
        return realGetFinalPathName(handle, path, size, flags);
    const DWORD length = static_cast<DWORD>(wcslen(answer));
    if (length >= size)
        return length + 1;
    lstrcpynW(path, answer, static_cast<int>(size));
    return length;
}

DWORD WINAPI GetType(HANDLE handle)
{
    DWORD type = 0;
    return FindNumber(handle, L"type", type) ? type : realGetFileType(handle);
}

UINT WINAPI GetDriveType(LPCWSTR root)
{
    wchar_t answer[2048];
    return root && FindAnswer(root, L"drive", answer) ? static_cast<UINT>(_wtoi(answer)) : realGetDriveType(root);
}

DWORD WINAPI GetSecurity(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION parts, PSID* owner, PSID* group,
                         PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    const Opened* file = type == SE_FILE_OBJECT ? Find(handle) : nullptr;
    if (!file)
        return realGetSecurityInfo(handle, type, parts, owner, group, dacl, sacl, descriptor);
    Say("security asked: %ls", file->path);
    wchar_t answer[2048];
    if (!FindAnswer(file->path, nullptr, answer))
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
        if (!WrapImport("kernel32.dll", "GetProcAddress", realGetProcAddress, GetProcAddressOffWine) ||
            !WrapImport("kernel32.dll", "CreateFileW", realCreateFile, CreateFile) ||
            !WrapImport("kernel32.dll", "GetFileInformationByHandleEx", realGetFileInformationEx,
                        GetFileInformationEx) ||
            !WrapImport("kernel32.dll", "GetFileInformationByHandle", realGetFileInformation, GetFileInformation) ||
            !WrapImport("kernel32.dll", "GetFinalPathNameByHandleW", realGetFinalPathName, GetFinalPathName) ||
            !WrapImport("kernel32.dll", "GetFileType", realGetFileType, GetType) ||
            !WrapImport("kernel32.dll", "GetDriveTypeW", realGetDriveType, GetDriveType) ||
            !WrapImport("advapi32.dll", "GetSecurityInfo", realGetSecurityInfo, GetSecurity)) {
            Say("file security seam: a function is not called through the import table");
            ExitProcess(seamNotSetUp);
        }
    }
};

FileSecuritySeam seam;

} // namespace
