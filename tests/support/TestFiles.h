#pragma once

#include <windows.h>

#include <string>

// The system's folder for temporary files, with its trailing backslash.
inline std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

// Makes an empty file at path, replacing one that is there; false when it cannot.
inline bool CreateEmptyFile(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}
