// The editor path comes from the running program's own path: a helper
// program copied into folders with awkward names associates the types from
// there, on the test's scratch key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "ChildProcess.h"
#include "engine/FileTypes.h"
#include "RegistrySandbox.h"
#include "TestFiles.h"
#include "TestPrinters.h"

namespace {

// The helper's copies get a short name, so that an editor path can come
// close to MAX_PATH while the program's own path stays below it.
const wchar_t helperCopyName[] = L"a.exe";

class EditorPathTest : public RegistrySandbox {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        base = TempFolder() + L"glyphassoc-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        ASSERT_TRUE(MakeFolder(base));
    }

    void TearDown() override
    {
        for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
            DeleteFileW((*folder + helperCopyName).c_str());
            RemoveDirectoryW(folder->c_str());
        }
        RemoveDirectoryW(base.c_str());
        RegistrySandbox::TearDown();
    }

    // Makes base + name (with its own subfolders) and returns it with a trailing backslash.
    std::wstring MakeFolders(const std::wstring& name)
    {
        std::wstring folder = base;
        size_t start = 0;
        for (;;) {
            const size_t end = name.find(L'\\', start);
            folder += name.substr(start, end - start) + L"\\";
            EXPECT_TRUE(::MakeFolder(folder));
            made.push_back(folder);
            if (end == std::wstring::npos)
                return folder;
            start = end + 1;
        }
    }

    std::wstring base;
    std::vector<std::wstring> made;
};

TEST_F(EditorPathTest, AssociationPointsAtTheEditorBesideTheProgram)
{
    const std::wstring helperDescription = L"\u30a2\u30a4\u30b3\u30f3 description";
    struct Row {
        const char* name;
        std::wstring folder;
    } rows[] = {
        {"no blank", L"Glyphix"},
        {"blanks", L"Program Files\\Glyphix Editor 4"},
        {"non-ASCII", L"\u30a2\u30a4\u30b3\u30f3\u7de8\u96c6\u00fc"},
        {"non-ASCII and a blank", L"\u30c4\u30fc\u30eb \u00e9dition"},
        // PathQuoteSpacesW would leave this one unquoted: the quoted editor
        // path does not fit in MAX_PATH.
        {"blank, editor path of 259 characters", L"x y"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({});
        if (row.folder == L"x y") {
            const size_t editorLength = base.size() + 4 + 11; // "x y\" "glyphed.exe"
            row.folder += L"\\" + std::wstring(259 - editorLength - 1, L'z');
        }
        const std::wstring folder = MakeFolders(row.folder);
        const std::wstring program = folder + helperCopyName;
        ASSERT_TRUE(CopyFileTo(ProgramFolder() + L"helper_associate.exe", program))
            << "(" << program.size() << " characters)";
        ASSERT_LT(program.size(), static_cast<size_t>(MAX_PATH));

        std::string output;
        ASSERT_EQ(0, RunProgram(program, Quoted(program) + L" " + RootPath(), &output));
        EXPECT_NE(std::string::npos, output.find("done")) << output;

        const std::wstring editorPath = folder + L"glyphed.exe";
        std::vector<RegEntry> expected;
        for (const ZFileType& type : managedFileTypes)
            expected = expected + AssociatedExtension(type) + EditorProgIdKey(type, editorPath, helperDescription);
        EXPECT_EQ(DumpEntries(expected), Dump()) << "editor path of " << editorPath.size() << " characters";
    }
}

} // namespace
