#include "PathFunctions.h"

#include <windows.h>

#include <wchar.h>

const wchar_t* FindFileNamePart(const wchar_t* path)
{
    const wchar_t* backslash = wcsrchr(path, L'\\');
    return backslash ? backslash + 1 : path;
}

wchar_t* FindFileNamePart(wchar_t* path)
{
    return const_cast<wchar_t*>(FindFileNamePart(static_cast<const wchar_t*>(path)));
}

int CutFileNamePart(wchar_t* path)
{
    *FindFileNamePart(path) = L'\0';
    return 1;
}

const wchar_t* FindExtensionPart(const wchar_t* path)
{
    const wchar_t* dot = wcsrchr(path, L'.');
    if (!dot || dot < FindFileNamePart(path))
        return nullptr;
    return dot;
}

wchar_t* FindExtensionPart(wchar_t* path)
{
    return const_cast<wchar_t*>(FindExtensionPart(static_cast<const wchar_t*>(path)));
}

int ReplaceExtension(wchar_t* path, const wchar_t* extension)
{
    if (!extension)
        extension = L"";
    wchar_t* dot = FindExtensionPart(path);
    const size_t keep = dot ? static_cast<size_t>(dot - path) : wcslen(path);
    if (keep + wcslen(extension) >= MAX_PATH)
        return 0;
    wcscpy(path + keep, extension);
    return 1;
}

bool IsExistingFile(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
