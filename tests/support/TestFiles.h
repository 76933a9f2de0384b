#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TestPrinters.h"

// The system's folder for temporary files, with its trailing backslash.
inline std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

// A failed file-system call of a test's set-up: the call, its path and the
// system's error.
inline testing::AssertionResult FileCallFailed(const char* call, const std::wstring& path)
{
    const DWORD error = GetLastError();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << call << "(\"" << Utf8(path) << "\") failed with error " << error;
    for (const wchar_t c : path) {
        if (c > 0x7F) {
            // Wine maps file names through the locale of the process.
            failure << " (the name has characters outside ASCII: is the locale a UTF-8 one?)";
            break;
        }
    }
    return failure;
}

// The bytes of the file at path, as they are; none where it cannot be read.
// A file that the program under test still holds open is read all the same.
inline std::string ReadWhole(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Makes the folder; one that is there already will do.
inline testing::AssertionResult MakeFolder(const std::wstring& folder)
{
    if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return testing::AssertionSuccess();
    return FileCallFailed("CreateDirectoryW", folder);
}

// Makes an empty file at path, replacing one that is there.
inline testing::AssertionResult CreateEmptyFile(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FileCallFailed("CreateFileW", path);
    CloseHandle(handle);
    return testing::AssertionSuccess();
}

// Copies the file from to the path to, replacing one that is there.
inline testing::AssertionResult CopyFileTo(const std::wstring& from, const std::wstring& to)
{
    if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES)
        return FileCallFailed("GetFileAttributesW", from);
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        return FileCallFailed("CopyFileW", to);
    return testing::AssertionSuccess();
}
