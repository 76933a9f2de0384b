// The association engine against a table of registry states, on a scratch
// key that HKEY_CLASSES_ROOT is redirected to.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "FileAssociation.h"
#include "FileTypes.h"
#include "RegistrySandbox.h"
#include "TestPrinters.h"

namespace {

const std::wstring backup = backupValueName;

std::wstring Lower(std::wstring text)
{
    CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

void Associate(const ZFileType& type)
{
    SetFileAssociation(type.extension, true, testDescription, type.iconIndex, type.progId);
}

void Release(const ZFileType& type)
{
    SetFileAssociation(type.extension, false, testDescription, type.iconIndex, type.progId);
}

class FileAssociationTest : public RegistrySandbox {};

TEST_F(FileAssociationTest, TheManagedTypes)
{
    ASSERT_EQ(3u, std::size(managedFileTypes));
    const ZFileType& ico = managedFileTypes[0];
    const ZFileType& cur = managedFileTypes[1];
    const ZFileType& vtl = managedFileTypes[2];
    EXPECT_EQ(std::wstring(L".ico"), ico.extension);
    EXPECT_EQ(std::wstring(L"Glyphix4.Icon"), ico.progId);
    EXPECT_EQ(102u, ico.descriptionId);
    EXPECT_EQ(0xFFFF, ico.iconIndex);
    EXPECT_EQ(1000, ico.checkBoxId);
    EXPECT_EQ(std::wstring(L".cur"), cur.extension);
    EXPECT_EQ(std::wstring(L"Glyphix4.Cursor"), cur.progId);
    EXPECT_EQ(103u, cur.descriptionId);
    EXPECT_EQ(0xFFFF, cur.iconIndex);
    EXPECT_EQ(1001, cur.checkBoxId);
    EXPECT_EQ(std::wstring(L".vtl"), vtl.extension);
    EXPECT_EQ(std::wstring(L"Glyphix4.VantleIcon"), vtl.progId);
    EXPECT_EQ(104u, vtl.descriptionId);
    EXPECT_EQ(1, vtl.iconIndex);
    EXPECT_EQ(1002, vtl.checkBoxId);
}

TEST_F(FileAssociationTest, ReadClassesRootValueTable)
{
    const std::wstring long999(999, L'x');
    const std::wstring long1000(1000, L'y');
    struct Row {
        const char* name;
        std::vector<RegEntry> state;
        const wchar_t* subKey;
        const wchar_t* valueName;
        std::wstring expected;
    } rows[] = {
        {"default value", {Sz(L".ico", L"", L"Q.File")}, L".ico", nullptr, L"Q.File"},
        {"named value", {Sz(L".ico", backup, L"R.File")}, L".ico", backupValueName, L"R.File"},
        {"missing key", {}, L".ico", nullptr, L""},
        {"missing value", {Key(L".ico")}, L".ico", nullptr, L""},
        {"999 characters and a NUL", {Sz(L".ico", L"", long999)}, L".ico", nullptr, long999},
        {"1000 characters and a NUL", {Sz(L".ico", L"", long1000)}, L".ico", nullptr, L""},
        {"1000 characters without NUL", {SzWithoutNul(L".ico", L"", long1000)}, L".ico", nullptr, long1000},
        {"1001 characters without NUL", {SzWithoutNul(L".ico", L"", long1000 + L"z")}, L".ico", nullptr, L""},
        {"text ends at the first NUL",
         {SzWithoutNul(L".ico", L"", std::wstring(L"Q.File\0junk", 11))},
         L".ico",
         nullptr,
         L"Q.File"},
        {"type not examined", {Dword(L".ico", L"", 0x00510051)}, L".ico", nullptr, L"QQ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.state);
        EXPECT_EQ(ZString(row.expected.c_str()), ReadClassesRootValue(row.subKey, row.valueName));
    }
}

TEST_F(FileAssociationTest, IsFileAssociatedComparesExactly)
{
    struct Row {
        const char* name;
        std::vector<RegEntry> state;
        bool expected;
    } rows[] = {
        {"the ProgID", {Sz(L".ico", L"", L"Glyphix4.Icon")}, true},
        {"the ProgID without NUL", {SzWithoutNul(L".ico", L"", L"Glyphix4.Icon")}, true},
        {"other letter case", {Sz(L".ico", L"", L"glyphix4.icon")}, false},
        {"longer", {Sz(L".ico", L"", L"Glyphix4.Icon.2")}, false},
        {"shorter", {Sz(L".ico", L"", L"Glyphix4.Ico")}, false},
        {"empty", {Sz(L".ico", L"", L"")}, false},
        {"no default value", {Sz(L".ico", backup, L"Glyphix4.Icon")}, false},
        {"no key", {Sz(L".cur", L"", L"Glyphix4.Icon")}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.state);
        EXPECT_EQ(row.expected, IsFileAssociated(L".ico", L"Glyphix4.Icon"));
    }
    EXPECT_FALSE(IsFileAssociated(L".ico", L""));
}

// A starting state of one type and the full state expected after
// associating it and after releasing it.
struct StateRow {
    const char* name;
    std::vector<RegEntry> start;
    std::vector<RegEntry> afterAssociate;
    std::vector<RegEntry> afterRelease;
};

std::vector<StateRow> StateTable(const ZFileType& type)
{
    const std::wstring e = type.extension;
    const std::wstring p = type.progId;
    const std::vector<RegEntry> editor = EditorProgIdKey(type);
    const std::vector<RegEntry> other = OtherSoftwareEntries(e);
    const std::vector<RegEntry> q = ForeignProgIdKey(L"Q.File");
    const std::wstring long999(999, L'x');
    const std::wstring long1000(1000, L'y');

    return {
        {"no extension key", {}, std::vector<RegEntry>{Sz(e, L"", p)} + editor, {}},
        {"empty default value", {Sz(e, L"", L"")}, std::vector<RegEntry>{Sz(e, L"", p)} + editor, {Sz(e, L"", L"")}},
        {"another program's ProgID", std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q,
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + other + q + editor,
         std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q},
        // The stale backup stays in the other program's key; the editor's
        // leftover ProgID key, which nothing names, goes.
        {"another program's ProgID, stale backup, leftover editor key",
         std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"R.File")} + other + q + editor,
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + other + q + editor,
         std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"R.File")} + other + q},
        {"associated, with backup", std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + other + q + editor,
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + other + q + editor,
         std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q},
        // Only the utility's own values go; the key stays for the others.
        {"associated, no backup, other software's entries", std::vector<RegEntry>{Sz(e, L"", p)} + other + editor,
         std::vector<RegEntry>{Sz(e, L"", p)} + other + editor, other},
        {"associated, nothing else",
         std::vector<RegEntry>{Sz(e, L"", p)} + editor,
         std::vector<RegEntry>{Sz(e, L"", p)} + editor,
         {}},
        {"associated, empty backup",
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"")} + editor,
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"")} + editor,
         {}},
        // The same key as the editor's: backed up as another ProgID, and the
        // key is kept while the extension names it.
        {"the ProgID in other letter case", std::vector<RegEntry>{Sz(e, L"", Lower(p))} + editor,
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, Lower(p))} + editor,
         std::vector<RegEntry>{Sz(e, L"", Lower(p))} + editor},
        // Read as text, whatever the type: its bytes spell "QQ".
        {"default value of a non-string type",
         {Dword(e, L"", 0x00510051)},
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"QQ")} + editor,
         {Dword(e, L"", 0x00510051)}},
        {"999 characters",
         {Sz(e, L"", long999)},
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, long999)} + editor,
         {Sz(e, L"", long999)}},
        // Too long to be read, so too long to be kept: left alone.
        {"1000 characters", {Sz(e, L"", long1000)}, {Sz(e, L"", long1000)}, {Sz(e, L"", long1000)}},
        {"1001 characters",
         {Sz(e, L"", long1000 + L"z")},
         {Sz(e, L"", long1000 + L"z")},
         {Sz(e, L"", long1000 + L"z")}},
        // Read whole, but its backup could not be read back.
        {"1000 characters without NUL",
         {SzWithoutNul(e, L"", long1000)},
         {SzWithoutNul(e, L"", long1000)},
         {SzWithoutNul(e, L"", long1000)}},
        {"another ProgID without NUL", std::vector<RegEntry>{SzWithoutNul(e, L"", L"Q.File")} + q,
         std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + q + editor,
         std::vector<RegEntry>{SzWithoutNul(e, L"", L"Q.File")} + q},
    };
}

TEST_F(FileAssociationTest, AssociateFromEveryState)
{
    for (const ZFileType& type : managedFileTypes) {
        for (const StateRow& row : StateTable(type)) {
            SCOPED_TRACE(Utf8(type.extension) + ", " + row.name);
            Reset(row.start);
            Associate(type);
            EXPECT_EQ(DumpEntries(row.afterAssociate), Dump());
        }
    }
}

TEST_F(FileAssociationTest, ReleaseFromEveryState)
{
    for (const ZFileType& type : managedFileTypes) {
        for (const StateRow& row : StateTable(type)) {
            SCOPED_TRACE(Utf8(type.extension) + ", " + row.name);
            Reset(row.start);
            Release(type);
            EXPECT_EQ(DumpEntries(row.afterRelease), Dump());
        }
    }
}

TEST_F(FileAssociationTest, AssociateThenReleaseGivesBackTheOtherProgramsAssociation)
{
    for (const ZFileType& type : managedFileTypes) {
        SCOPED_TRACE(Utf8(type.extension));
        const std::vector<RegEntry> start = std::vector<RegEntry>{Sz(type.extension, L"", L"Q.File")} +
                                            OtherSoftwareEntries(type.extension) + ForeignProgIdKey(L"Q.File");
        Reset(start);
        Associate(type);
        EXPECT_TRUE(IsFileAssociated(type.extension, type.progId));
        Associate(type);
        EXPECT_EQ(ZString(L"Q.File"), ReadClassesRootValue(type.extension, backupValueName));
        Release(type);
        EXPECT_FALSE(IsFileAssociated(type.extension, type.progId));
        EXPECT_EQ(DumpEntries(start), Dump());
    }
}

TEST_F(FileAssociationTest, TheTypesDoNotTouchEachOther)
{
    Reset({Sz(L".cur", L"", L"Q.File")});
    for (const ZFileType& type : managedFileTypes)
        Associate(type);
    Release(managedFileTypes[0]);
    const ZFileType& cur = managedFileTypes[1];
    const ZFileType& vtl = managedFileTypes[2];
    EXPECT_EQ(DumpEntries(std::vector<RegEntry>{Sz(L".cur", L"", cur.progId), Sz(L".cur", backup, L"Q.File"),
                                                Sz(L".vtl", L"", vtl.progId)} +
                          EditorProgIdKey(cur) + EditorProgIdKey(vtl)),
              Dump());
}

TEST_F(FileAssociationTest, EmptyOrMissingNamesChangeNothing)
{
    const std::vector<RegEntry> start = {Sz(L"", L"", L"root default"), Key(L"x")};
    Reset(start);
    const wchar_t* names[] = {nullptr, L""};
    for (const wchar_t* name : names) {
        for (bool associate : {true, false}) {
            SetFileAssociation(name, associate, testDescription, 1, L"Glyphix4.Icon");
            SetFileAssociation(L".ico", associate, testDescription, 1, name);
        }
    }
    EXPECT_EQ(DumpEntries(start), Dump());
}

TEST(OpenCommandTest, QuotesEveryPathWithABlank)
{
    const std::wstring folder250(250, L'f');
    struct Row {
        const char* name;
        std::wstring path;
        std::wstring command;
    } rows[] = {
        {"no blank", L"C:\\Tools\\glyphed.exe", L"C:\\Tools\\glyphed.exe \"%1\""},
        {"blank", L"C:\\Program Files\\Glyphix\\glyphed.exe", L"\"C:\\Program Files\\Glyphix\\glyphed.exe\" \"%1\""},
        {"non-ASCII", L"C:\\\u30c4\u30fc\u30eb \u00fc\\glyphed.exe",
         L"\"C:\\\u30c4\u30fc\u30eb \u00fc\\glyphed.exe\" \"%1\""},
        {"long, no blank", L"C:\\" + folder250 + L"\\glyphed.exe", L"C:\\" + folder250 + L"\\glyphed.exe \"%1\""},
        {"long, blank", L"C:\\Program Files\\" + folder250 + L"\\glyphed.exe",
         L"\"C:\\Program Files\\" + folder250 + L"\\glyphed.exe\" \"%1\""},
        {"empty", L"", L" \"%1\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZString(row.command.c_str()), OpenCommandFor(ZString(row.path.c_str())));
    }
}

// Where the path fits, the quoting is PathQuoteSpacesW's, length for length.
TEST(OpenCommandTest, AgreesWithPathQuoteSpacesWhereThePathFits)
{
    for (size_t length = 250; length <= 262; ++length) {
        std::wstring path = L"C:\\a b\\";
        path += std::wstring(length - path.size() - 4, L'x') + L".exe";
        SCOPED_TRACE(length);
        wchar_t buffer[MAX_PATH + 2] = {};
        if (path.size() >= MAX_PATH)
            continue;
        lstrcpynW(buffer, path.c_str(), MAX_PATH);
        PathQuoteSpacesW(buffer);
        const bool quotedByShell = buffer[0] == L'"';
        const std::wstring command = OpenCommandFor(ZString(path.c_str())).c_str();
        if (quotedByShell)
            EXPECT_EQ(std::wstring(buffer) + L" \"%1\"", command);
        else // PathQuoteSpacesW gives up here; the command is quoted all the same.
            EXPECT_EQ(L"\"" + path + L"\" \"%1\"", command);
    }
}

} // namespace
