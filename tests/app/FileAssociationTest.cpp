// The association engine against a table of registry states, on scratch
// classes that the machine's are redirected to.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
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
// associating it, after releasing it, and after associating then releasing it.
struct StateRow {
    std::string name;
    std::vector<RegEntry> start;
    std::vector<RegEntry> afterAssociate;
    std::vector<RegEntry> afterRelease;
    std::vector<RegEntry> afterAssociateThenRelease;
};

std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int value : values)
        bytes.push_back(static_cast<BYTE>(value));
    return bytes;
}

std::vector<StateRow> StateTable(const ZFileType& type)
{
    const std::wstring e = type.extension;
    const std::wstring p = type.progId;
    const std::vector<RegEntry> editor = EditorProgIdKey(type);
    const std::vector<RegEntry> ours = AssociatedExtension(type);
    const RegEntry openWith = OpenWithEntry(type);
    const std::vector<RegEntry> other = OtherSoftwareEntries(e);
    const std::vector<RegEntry> q = ForeignProgIdKey(L"Q.File");
    const std::wstring long999(999, L'x');
    const std::wstring long1000(1000, L'y');
    auto kept = [&](const RegEntry& value) { return Moved(value, e, backup); };
    auto restored = [&](const RegEntry& value) { return Moved(value, e, L""); };
    auto unfinished = [&](const wchar_t* mark) { return Sz(e, unfinishedValueName, mark); };

    std::vector<StateRow> rows;

    // Another program's default value, of every type: associating keeps it
    // in the backup, type and bytes; a release does not touch it; a release
    // after the association gives it back exactly.
    const struct {
        const char* name;
        RegEntry value;
        bool withEditorKey;
    } previous[] = {
        {"another program's ProgID", Sz(e, L"", L"Q.File"), false},
        {"REG_SZ without NUL", SzWithoutNul(e, L"", L"Q.File"), false},
        {"empty REG_SZ", Sz(e, L"", L""), false},
        {"zero-length REG_SZ", Raw(e, L"", REG_SZ, {}), false},
        {"REG_EXPAND_SZ", ExpandSz(e, L"", L"%ProgramFiles%\\Q\\q.exe,1"), false},
        {"REG_MULTI_SZ", MultiSz(e, L"", {L"Q.File", L"R.File"}), false},
        {"REG_DWORD", Dword(e, L"", 0x00510051), false},
        {"REG_DWORD 0", Dword(e, L"", 0), false},
        {"REG_BINARY, odd size", Raw(e, L"", REG_BINARY, Bytes({0x51, 0, 0x2E, 0, 0x01})), false},
        {"REG_BINARY all zero", Raw(e, L"", REG_BINARY, Bytes({0, 0, 0, 0, 0, 0})), false},
        {"REG_NONE", Raw(e, L"", REG_NONE, {}), false},
        {"999 characters", Sz(e, L"", long999), false},
        {"1000 characters without NUL", SzWithoutNul(e, L"", long1000), false},
        {"REG_BINARY of 2000 bytes", Raw(e, L"", REG_BINARY, std::vector<BYTE>(2000, 0xAB)), false},
        // The same key as the editor's: backed up as another ProgID, and the
        // key is kept while the extension names it.
        {"the ProgID in other letter case", Sz(e, L"", Lower(p)), true},
    };
    for (const auto& value : previous) {
        for (const bool others : {false, true}) {
            const std::vector<RegEntry> around = (others ? other + q : std::vector<RegEntry>{}) +
                                                 (value.withEditorKey ? editor : std::vector<RegEntry>{});
            const std::vector<RegEntry> start = std::vector<RegEntry>{value.value} + around;
            rows.push_back({std::string(value.name) + (others ? ", other software's entries" : ""), start,
                            ours + std::vector<RegEntry>{kept(value.value)} + around + editor, start, start});
        }
    }

    // Too long to be kept whole: left alone.
    const struct {
        const char* name;
        RegEntry value;
    } tooLong[] = {
        {"1000 characters and a NUL", Sz(e, L"", long1000)},
        {"1001 characters without NUL", SzWithoutNul(e, L"", long1000 + L"z")},
        {"REG_BINARY of 2001 bytes", Raw(e, L"", REG_BINARY, std::vector<BYTE>(2001, 0xAB))},
    };
    for (const auto& value : tooLong)
        rows.push_back({value.name, {value.value}, {value.value}, {value.value}, {value.value}});

    const std::vector<RegEntry> associatedWithBackup = ours + std::vector<RegEntry>{Sz(e, backup, L"Q.File")};
    rows.insert(
        rows.end(),
        {
            {"no extension key", {}, ours + editor, {}, {}},
            // An extension that names another program is that program's, with
            // whatever the utility left there earlier.
            {"another program's ProgID, stale backup, leftover editor key",
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"R.File")} + other + q + editor,
             associatedWithBackup + other + q + editor,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"R.File")} + other + q + editor,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q},
            // No value, no backup: the one left from an earlier association
            // stays, and is what a release then gives back.
            {"no default value, stale backup, leftover editor key",
             std::vector<RegEntry>{Sz(e, backup, L"R.File")} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, L"R.File")} + editor,
             std::vector<RegEntry>{Sz(e, backup, L"R.File")} + editor,
             {Sz(e, L"", L"R.File")}},
            // Associated by an older version: no "Open with" entry yet.
            {"associated by an older version, with backup",
             std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + other + q + editor,
             associatedWithBackup + other + q + editor, std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q},
            {"associated, with backup", associatedWithBackup + other + q + editor,
             associatedWithBackup + other + q + editor, std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q},
            // Only the utility's own entries go; the keys stay for the others.
            {"associated, no backup, other software's entries", ours + other + editor, ours + other + editor, other,
             other},
            {"associated, nothing else", ours + editor, ours + editor, {}, {}},
            {"associated by an older version, nothing else",
             std::vector<RegEntry>{Sz(e, L"", p)} + editor,
             ours + editor,
             {},
             {}},
            {"associated, empty backup",
             ours + std::vector<RegEntry>{Sz(e, backup, L"")} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, L"")} + editor,
             {Sz(e, L"", L"")},
             {Sz(e, L"", L"")}},
            {"associated, backup REG_MULTI_SZ",
             ours + std::vector<RegEntry>{kept(MultiSz(e, L"", {L"Q.File", L"R.File"}))} + editor,
             ours + std::vector<RegEntry>{kept(MultiSz(e, L"", {L"Q.File", L"R.File"}))} + editor,
             {MultiSz(e, L"", {L"Q.File", L"R.File"})},
             {MultiSz(e, L"", {L"Q.File", L"R.File"})}},
            {"associated, backup REG_DWORD 0",
             ours + std::vector<RegEntry>{Dword(e, backup, 0)} + editor,
             ours + std::vector<RegEntry>{Dword(e, backup, 0)} + editor,
             {restored(Dword(e, backup, 0))},
             {restored(Dword(e, backup, 0))}},
            {"associated, zero-length REG_NONE backup",
             ours + std::vector<RegEntry>{Raw(e, backup, REG_NONE, {})} + editor,
             ours + std::vector<RegEntry>{Raw(e, backup, REG_NONE, {})} + editor,
             {Raw(e, L"", REG_NONE, {})},
             {Raw(e, L"", REG_NONE, {})}},
            // The backup names the editor's ProgID key in other letter case:
            // given back, the extension reaches that key again, which stays.
            {"associated, backup names the ProgID in other letter case",
             ours + std::vector<RegEntry>{Sz(e, backup, Lower(p))} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, Lower(p))} + editor,
             std::vector<RegEntry>{Sz(e, L"", Lower(p))} + editor,
             std::vector<RegEntry>{Sz(e, L"", Lower(p))} + editor},
            // A backup that could not be read back whole: the release leaves
            // the type as it is.
            {"associated, backup too long", ours + std::vector<RegEntry>{Sz(e, backup, long1000)} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, long1000)} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, long1000)} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, long1000)} + editor},
            // Named by text, whatever the type: the editor's.
            {"the ProgID without NUL", std::vector<RegEntry>{SzWithoutNul(e, L"", p)} + editor, ours + editor, {}, {}},
            {"the ProgID as REG_EXPAND_SZ", std::vector<RegEntry>{ExpandSz(e, L"", p)} + editor, ours + editor, {}, {}},
            // An "Open with" entry of that name is left as it is when
            // associating; the release removes the editor's entry, and the
            // list only when nothing else is in it.
            {"associated, \"Open with\" entry of the ProgID with data",
             std::vector<RegEntry>{Sz(e, L"", p), Moved(Sz(e, L"", L"x"), openWith.key, p)} + other + editor,
             std::vector<RegEntry>{Sz(e, L"", p), Moved(Sz(e, L"", L"x"), openWith.key, p)} + other + editor, other,
             other},
            // What a change cut short leaves: the next run finishes it.
            {"association cut short before the extension named the ProgID",
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"Q.File"), unfinished(L"associate")} + other +
                 q + editor,
             associatedWithBackup + other + q + editor, std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q},
            {"release cut short after giving the value back",
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"Q.File"),
                                   unfinished(L"release, value given back"), openWith} +
                 other + editor,
             associatedWithBackup + other + editor, std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other},
            // Another program took the type over after a release was cut
            // short: its value stays, and so does the backup, which the
            // default value no longer holds.
            {"release cut short, then taken over by another program",
             std::vector<RegEntry>{Sz(e, L"", L"R.File"), Sz(e, backup, L"Q.File"),
                                   unfinished(L"release, value given back"), openWith} +
                 editor,
             ours + std::vector<RegEntry>{Sz(e, backup, L"R.File")} + editor,
             {Sz(e, L"", L"R.File"), Sz(e, backup, L"Q.File")},
             {Sz(e, L"", L"R.File")}},
            // A mark the utility did not write says nothing it can act on.
            {"another program's ProgID, a mark of unknown meaning",
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), unfinished(L"something else")} + editor,
             ours + std::vector<RegEntry>{Sz(e, backup, L"Q.File")} + editor,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), unfinished(L"something else")} + editor,
             {Sz(e, L"", L"Q.File")}},
            // Empty keys hold no one's association; an association cut short
            // may have made them.
            {"an empty extension key", {Key(e)}, ours + editor, {}, {}},
            {"associated by an older version, an empty \"Open with\" list",
             std::vector<RegEntry>{Sz(e, L"", p), Key(openWith.key)} + editor,
             ours + editor,
             {},
             {}},
            {"another program's ProgID, \"Open with\" entry of the ProgID",
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Moved(Sz(e, L"", L"x"), openWith.key, p)},
             std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File"), Moved(Sz(e, L"", L"x"), openWith.key, p)} +
                 editor,
             std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Moved(Sz(e, L"", L"x"), openWith.key, p)},
             {Sz(e, L"", L"Q.File")}},
        });
    return rows;
}

TEST_F(FileAssociationTest, AssociateFromEveryState)
{
    for (const ZFileType& type : managedFileTypes) {
        for (const StateRow& row : StateTable(type)) {
            SCOPED_TRACE(Utf8(type.extension) + ", " + row.name);
            Reset(row.start);
            Associate(type);
            EXPECT_EQ(DumpEntries(row.afterAssociate), Dump());
            Associate(type);
            EXPECT_EQ(DumpEntries(row.afterAssociate), Dump()) << "associated again";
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

TEST_F(FileAssociationTest, AssociateThenReleaseFromEveryState)
{
    for (const ZFileType& type : managedFileTypes) {
        for (const StateRow& row : StateTable(type)) {
            SCOPED_TRACE(Utf8(type.extension) + ", " + row.name);
            Reset(row.start);
            Associate(type);
            Release(type);
            EXPECT_EQ(DumpEntries(row.afterAssociateThenRelease), Dump());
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
    EXPECT_EQ(DumpEntries(AssociatedExtension(cur) + std::vector<RegEntry>{Sz(L".cur", backup, L"Q.File")} +
                          AssociatedExtension(vtl) + EditorProgIdKey(cur) + EditorProgIdKey(vtl)),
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
