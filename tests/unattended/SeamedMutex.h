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

// A private namespace of runs on one scratch key, and each object in it: the
// seam keeps the namespace as named memory that lives as long as a handle
// to it, holding its security as a mutex's is kept (above), and names it by
// its alias and its boundary (the boundary's name and SIDs,
// "Glyphix4:S-1-5-32-544"), which together tell one namespace from another.
// An object in it is named by the namespace's and by which namespace of that
// name it is (instance, kept in its memory at namespaceInstanceAt): objects
// of one that is gone are not found through one made anew.
constexpr DWORD namespaceInstanceAt = mutexSecurityChars - 16;

inline void ScratchNamespaceName(const wchar_t* alias, const wchar_t* boundary, const wchar_t* instance,
                                 const wchar_t* object, const wchar_t* root, wchar_t (&scratchName)[700])
{
    wchar_t name[600];
    _snwprintf(name, 599, L"Global\\namespace %ls@%ls#%ls\\%ls", alias, boundary, instance, object);
    name[599] = L'\0';
    ScratchMutexName(name, root, scratchName);
}
