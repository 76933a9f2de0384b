#pragma once

#include <windows.h>

#include <wchar.h>

// The association mutex of runs on one scratch key: the program's name with
// the scratch key's path behind it, so that runs on other scratch keys never
// wait for one another. A kernel object's name holds no backslash beyond its
// namespace's.
inline void ScratchMutexName(const wchar_t* name, const wchar_t* root, wchar_t (&scratchName)[700])
{
    _snwprintf(scratchName, 699, L"%ls.%ls", name, root);
    scratchName[699] = L'\0';
    wchar_t* namespaceEnd = wcschr(scratchName, L'\\');
    for (wchar_t* c = namespaceEnd ? namespaceEnd + 1 : scratchName; *c; ++c) {
        if (*c == L'\\')
            *c = L'/';
    }
}

// Windows keeps a mutex's owner and access list with it and checks them on
// every open; Wine keeps them but lets every opener in. The seam keeps them
// beside the scratch mutex, in named memory that lives as long as a run
// holds a handle to it: the security descriptor in SDDL, owner and list.
constexpr DWORD mutexSecurityChars = 512;

inline void MutexSecurityName(const wchar_t* scratchName, wchar_t (&securityName)[720])
{
    _snwprintf(securityName, 719, L"%ls.security", scratchName);
    securityName[719] = L'\0';
}
