// Path functions on plain arrays: the file-name and extension parts, the
// extension replacement within MAX_PATH, and the existing-file test.
#include <gtest/gtest.h>

#include <string>

#include "PathFunctions.h"
#include "TestFiles.h"
#include "TestPrinters.h"

namespace {

struct PathCase {
    const wchar_t* path;
    int fileNameOffset;  // where FindFileNamePart points
    int extensionOffset; // where FindExtensionPart points, -1 for null
};

const PathCase pathCases[] = {
    {L"C:\\dir\\prog.exe", 7, 11},
    {L"prog.exe", 0, 4},
    {L"prog", 0, -1},
    {L"C:\\dir\\", 7, -1},
    {L"", 0, -1},
    {L"C:\\my.dir\\file", 10, -1},
    {L"C:\\dir\\file.tar.gz", 7, 15},
    {L"C:\\dir\\.hidden", 7, 7},
    {L"C:prog.exe", 0, 6},       // ":" is no separator
    {L"C:/dir/prog.exe", 0, 11}, // neither is "/"
    {L"\\\\server\\share\\a.b", 15, 16},
};

TEST(PathFunctionsTest, FileNameAndExtensionParts)
{
    for (const PathCase& c : pathCases) {
        const std::wstring label = c.path;
        EXPECT_EQ(c.path + c.fileNameOffset, FindFileNamePart(c.path)) << Utf8(label);
        const wchar_t* extension = FindExtensionPart(c.path);
        if (c.extensionOffset < 0)
            EXPECT_EQ(nullptr, extension) << Utf8(label);
        else
            EXPECT_EQ(c.path + c.extensionOffset, extension) << Utf8(label);
    }
}

TEST(PathFunctionsTest, CutFileNamePartLeavesTheDirectory)
{
    for (const PathCase& c : pathCases) {
        wchar_t path[MAX_PATH] = {};
        lstrcpynW(path, c.path, MAX_PATH);
        EXPECT_EQ(1, CutFileNamePart(path));
        EXPECT_EQ(std::wstring(c.path, static_cast<size_t>(c.fileNameOffset)), std::wstring(path)) << Utf8(c.path);
    }
}

TEST(PathFunctionsTest, ReplaceExtension)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"prog.exe", L".hlp", L"prog.hlp"},
        {L"prog", L".hlp", L"prog.hlp"},
        {L"C:\\my.dir\\prog", L".hlp", L"C:\\my.dir\\prog.hlp"},
        {L"C:\\dir\\file.tar.gz", L".hlp", L"C:\\dir\\file.tar.hlp"},
        {L"prog.exe", nullptr, L"prog"},
        {L"prog.exe", L"", L"prog"},
        {L"prog.e", L".longer", L"prog.longer"},
        {L"", L".hlp", L".hlp"},
    };
    for (const Case& c : cases) {
        wchar_t path[MAX_PATH] = {};
        lstrcpynW(path, c.path, MAX_PATH);
        EXPECT_EQ(1, ReplaceExtension(path, c.extension)) << Utf8(c.path);
        EXPECT_EQ(std::wstring(c.expected), std::wstring(path)) << Utf8(c.path);
    }
}

TEST(PathFunctionsTest, ReplaceExtensionNeverWritesPastTheArray)
{
    // A guard array right behind the path must stay untouched.
    struct Guarded {
        wchar_t path[MAX_PATH];
        wchar_t guard[16];
    };
    const std::wstring longExtension = L"." + std::wstring(40, L'x');
    const std::wstring exactFit = std::wstring(MAX_PATH - 1 - 4, L'a') + L".exe";
    const std::wstring noExtension = std::wstring(MAX_PATH - 3, L'a');

    struct Case {
        std::wstring path;
        const wchar_t* extension;
        int expectedResult;
        std::wstring expected;
    };
    const Case cases[] = {
        {exactFit, longExtension.c_str(), 0, exactFit},                            // copy over a shorter one
        {noExtension, L".hlp", 0, noExtension},                                    // append past the end
        {exactFit, L".hlp", 1, exactFit.substr(0, exactFit.size() - 4) + L".hlp"}, // fits exactly
        {noExtension, L".h", 1, noExtension + L".h"},                              // 259 characters
        // 260 characters: the terminating NUL would land right behind the array.
        {exactFit, L".hlpx", 0, exactFit},
        {noExtension, L".hl", 0, noExtension},
    };
    for (const Case& c : cases) {
        Guarded buffer;
        wmemset(buffer.guard, L'#', 16);
        lstrcpynW(buffer.path, c.path.c_str(), MAX_PATH);
        EXPECT_EQ(c.expectedResult, ReplaceExtension(buffer.path, c.extension)) << c.path.size();
        EXPECT_EQ(c.expected, std::wstring(buffer.path)) << c.path.size();
        EXPECT_EQ(std::wstring(16, L'#'), std::wstring(buffer.guard, 16)) << "written past the array";
    }
}

TEST(PathFunctionsTest, IsExistingFileAcceptsFilesOnly)
{
    const std::wstring directory = TempFolder() + L"path test \u30a2\u30a4\u30b3\u30f3";
    ASSERT_TRUE(MakeFolder(directory));
    const std::wstring file = directory + L"\\an icon.ico";
    ASSERT_TRUE(CreateEmptyFile(file));

    EXPECT_TRUE(IsExistingFile(file.c_str()));
    EXPECT_FALSE(IsExistingFile(directory.c_str())) << "a directory is no file";
    EXPECT_FALSE(IsExistingFile((directory + L"\\missing.ico").c_str()));
    EXPECT_FALSE(IsExistingFile(L""));

    DeleteFileW(file.c_str());
    RemoveDirectoryW(directory.c_str());
}

} // namespace
