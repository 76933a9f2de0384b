#pragma once

#include <string>

// One run of the utility with the registry seam.
struct SeamedRun {
    long exitCode = -1;
    int changes = -1;   // registry changes made, as the program said at its end; -1 when it did not say
    std::string output; // what it wrote to its standard output
};

// Runs the utility with the registry seam, with arguments behind its name, on
// the scratch key rootPath below HKEY_CURRENT_USER; with endAt > 0 the
// process ends as it is about to make its endAt-th registry change.
SeamedRun RunSeamed(const std::wstring& rootPath, const std::wstring& arguments, int endAt = 0);
