// The utility as a user meets it: the built program, started from a folder
// whose path has blanks, its dialog found, read and clicked from here, and
// the registry and exit code afterwards.
//
// These tests change HKEY_CLASSES_ROOT of the machine they run on (a child
// process cannot be redirected to a scratch key). Under Wine that is the
// build tree's throwaway prefix; on Windows they run only when
// GLYPHASSOC_SYSTEM_TESTS=1 is set, and put every key they touch back.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "AssociationStates.h"
#include "ChildProcess.h"
#include "ShellNotifications.h"
#include "TestFiles.h"
#include "TestPrinters.h"
#include "TestWindows.h"

namespace {

const wchar_t dialogCaption[] = L"\u95a2\u9023\u4ed8\u3051";
const wchar_t* const touchedKeys[] = {
    L".ico", L".cur", L".vtl", L"Glyphix4.Icon", L"Glyphix4.Cursor", L"Glyphix4.VantleIcon"};
const wchar_t backupRoot[] = L"Software\\GlyphassocProgramTest";

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

bool RunningOnWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool AskedToChangeThisMachine()
{
    wchar_t value[8] = {};
    return GetEnvironmentVariableW(L"GLYPHASSOC_SYSTEM_TESTS", value, 8) && value[0] == L'1';
}

void DeleteClassesKey(const wchar_t* key)
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key);
}

// Copies HKEY_CLASSES_ROOT\key to HKEY_CURRENT_USER\target, when it exists.
void CopyClassesKey(const wchar_t* key, HKEY targetParent, const std::wstring& target)
{
    HKEY source = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &source) != ERROR_SUCCESS)
        return;
    HKEY copy = nullptr;
    RegCreateKeyExW(targetParent, target.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
    RegCopyTreeW(source, nullptr, copy);
    RegCloseKey(copy);
    RegCloseKey(source);
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!RunningOnWine() && !AskedToChangeThisMachine())
            GTEST_SKIP() << "changes HKEY_CLASSES_ROOT of this machine; set GLYPHASSOC_SYSTEM_TESTS=1 to run";

        // Keep what the machine has, then start from a machine without any of it.
        RegDeleteTreeW(HKEY_CURRENT_USER, backupRoot);
        HKEY backup = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, backupRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &backup, nullptr));
        for (const wchar_t* key : touchedKeys)
            CopyClassesKey(key, backup, key);
        RegCloseKey(backup);
        saved = true;
        for (const wchar_t* key : touchedKeys)
            DeleteClassesKey(key);

        // The program, in a folder whose path has blanks and non-ASCII characters.
        folder = TempFolder() + L"glyph assoc \u30c6\u30b9\u30c8\\";
        ASSERT_TRUE(MakeFolder(folder));
        program = folder + L"glyphassoc.exe";
        ASSERT_TRUE(CopyFileTo(ProgramFolder() + L"glyphassoc.exe", program));
    }

    void TearDown() override
    {
        if (!saved)
            return;
        for (const wchar_t* key : touchedKeys) {
            DeleteClassesKey(key);
            HKEY kept = nullptr;
            const std::wstring path = std::wstring(backupRoot) + L"\\" + key;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &kept) == ERROR_SUCCESS) {
                HKEY restored = nullptr;
                RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &restored, nullptr);
                RegCopyTreeW(kept, nullptr, restored);
                RegCloseKey(restored);
                RegCloseKey(kept);
            }
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, backupRoot);
        RegDeleteKeyW(HKEY_CURRENT_USER, backupRoot);
        DeleteFileW(program.c_str());
        RemoveDirectoryW(folder.c_str());
    }

    void Load(const std::vector<RegEntry>& entries) { LoadEntries(HKEY_CLASSES_ROOT, entries); }

    // Every key and value the utility may touch, in the form of DumpEntries.
    std::string DumpClasses() const
    {
        const std::wstring scratch = std::wstring(backupRoot) + L"\\Now";
        HKEY copy = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
        for (const wchar_t* key : touchedKeys)
            CopyClassesKey(key, copy, key);
        const std::string dump = DumpKey(copy);
        RegCloseKey(copy);
        RegDeleteTreeW(HKEY_CURRENT_USER, scratch.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, scratch.c_str());
        return dump;
    }

    std::wstring EditorPath() const { return folder + L"glyphed.exe"; }

    // A type as the utility associates it.
    std::vector<RegEntry> Associated(const ZFileType& type) const
    {
        return AssociatedExtension(type) + EditorProgIdKey(type, EditorPath(), ProductDescription(type));
    }

    // A type as older versions associated it: no "Open with" entry.
    std::vector<RegEntry> AssociatedByAnOlderVersion(const ZFileType& type) const
    {
        return std::vector<RegEntry>{Sz(type.extension, L"", type.progId)} +
               EditorProgIdKey(type, EditorPath(), ProductDescription(type));
    }

    // Starts the utility with arguments, waits for its dialog, runs act on
    // it, and returns the exit code.
    long Run(const std::wstring& arguments, const std::function<void(HWND dialog)>& act)
    {
        ChildProcess child;
        const std::wstring commandLine = Quoted(program) + (arguments.empty() ? L"" : L" " + arguments);
        EXPECT_TRUE(child.Start(program, commandLine, folder));
        const HWND dialog = child.WaitForWindow(L"#32770", dialogCaption);
        EXPECT_NE(nullptr, dialog) << "no dialog appeared";
        // Found as soon as it exists: wait until it has been set up and waits for input.
        child.WaitUntilIdle();
        if (dialog)
            act(dialog);
        return child.WaitForExit();
    }

    std::wstring folder;
    std::wstring program;
    bool saved = false;
};

std::vector<UINT> Boxes(HWND dialog)
{
    std::vector<UINT> boxes;
    for (const ZFileType& type : managedFileTypes)
        boxes.push_back(static_cast<UINT>(SendMessageW(GetDlgItem(dialog, type.checkBoxId), BM_GETCHECK, 0, 0)));
    return boxes;
}

void SetBox(HWND dialog, const ZFileType& type, bool checked)
{
    SendMessageW(GetDlgItem(dialog, type.checkBoxId), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A click on the button, as a user's click reaches it.
void Click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

TEST_F(ProgramTest, OkAssociatesTheCheckedTypesBesideTheProgram)
{
    const std::vector<RegEntry> foreignIcon = {Sz(L".ico", L"", L"Other.Icon"),
                                               Sz(L".ico", L"Content Type", L"image/x-icon")};
    Load(foreignIcon);
    std::vector<UINT> opened;
    const long code = Run(L"", [&](HWND dialog) {
        opened = Boxes(dialog);
        for (const ZFileType& type : managedFileTypes)
            SetBox(dialog, type, true);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(0, code);
    EXPECT_EQ((std::vector<UINT>{0, 0, 0}), opened);
    // The open command quotes the editor path, which has blanks; the icon of
    // the editor's own format does not.
    const std::vector<RegEntry> expected = std::vector<RegEntry>{Sz(L".ico", L"Content Type", L"image/x-icon"),
                                                                 Sz(L".ico", L"Glyphix4.Backup", L"Other.Icon")} +
                                           Associated(ico) + Associated(cur) + Associated(vtl);
    EXPECT_EQ(DumpEntries(expected), DumpClasses());
}

TEST_F(ProgramTest, OkReleasesTheUncheckedTypes)
{
    Load(std::vector<RegEntry>{Sz(L".ico", L"Glyphix4.Backup", L"Other.Icon")} + Associated(ico) + Associated(cur) +
         Associated(vtl));
    std::vector<UINT> opened;
    const long code = Run(L"", [&](HWND dialog) {
        opened = Boxes(dialog);
        SetBox(dialog, ico, false);
        SetBox(dialog, vtl, false);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(0, code);
    EXPECT_EQ((std::vector<UINT>{1, 1, 1}), opened);
    const std::vector<RegEntry> expected = std::vector<RegEntry>{Sz(L".ico", L"", L"Other.Icon")} + Associated(cur);
    EXPECT_EQ(DumpEntries(expected), DumpClasses());
}

// "Open with" lists the editor for every associated type, also one that an
// older version associated, and no longer once it is released; another
// program's entries there stay.
TEST_F(ProgramTest, OpenWithListsTheEditorWhileATypeIsAssociated)
{
    const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
    const RegEntry otherEntry = Raw(L".ico\\OpenWithProgids", L"Other.Icon", REG_SZ, {0, 0});
    Load(std::vector<RegEntry>{otherIcon, otherEntry} + AssociatedByAnOlderVersion(cur));

    std::vector<UINT> opened;
    EXPECT_EQ(0, Run(L"", [&](HWND dialog) {
                  opened = Boxes(dialog);
                  for (const ZFileType& type : managedFileTypes)
                      SetBox(dialog, type, true);
                  Click(dialog, IDOK);
              }));
    EXPECT_EQ((std::vector<UINT>{0, 1, 0}), opened);
    EXPECT_EQ(DumpEntries(std::vector<RegEntry>{otherEntry, Moved(otherIcon, L".ico", L"Glyphix4.Backup")} +
                          Associated(ico) + Associated(cur) + Associated(vtl)),
              DumpClasses());

    EXPECT_EQ(0, Run(L"", [&](HWND dialog) {
                  opened = Boxes(dialog);
                  for (const ZFileType& type : managedFileTypes)
                      SetBox(dialog, type, false);
                  Click(dialog, IDOK);
              }));
    EXPECT_EQ((std::vector<UINT>{1, 1, 1}), opened);
    EXPECT_EQ(DumpEntries({otherIcon, otherEntry}), DumpClasses());
}

TEST_F(ProgramTest, CancelAndEscapeChangeNothing)
{
    const std::vector<RegEntry> state = std::vector<RegEntry>{Sz(L".cur", L"", L"Other.Cursor")} + Associated(ico);
    struct Case {
        const char* name;
        std::function<void(HWND)> close;
    };
    const Case cases[] = {
        {"Cancel button", [](HWND dialog) { Click(dialog, IDCANCEL); }},
        {"Escape key", [](HWND dialog) { PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1); }},
    };
    for (const Case& c : cases) {
        for (const wchar_t* key : touchedKeys)
            DeleteClassesKey(key);
        Load(state);
        const std::string before = DumpClasses();
        const long code = Run(L"", [&](HWND dialog) {
            SetBox(dialog, ico, false);
            SetBox(dialog, cur, true);
            c.close(dialog);
        });
        EXPECT_EQ(0, code) << c.name;
        EXPECT_EQ(before, DumpClasses()) << c.name;
    }
}

TEST_F(ProgramTest, HwndOptionMakesTheDialogOwnedAndCentredOverThatWindow)
{
    const HWND editor = NewPopup(L"editor", WS_POPUP | WS_VISIBLE, 300, 200, 500, 360);
    ASSERT_NE(nullptr, editor);
    const HWND gone = NewPopup(L"gone");
    DestroyWindow(gone);
    const std::wstring e = HandleDecimal(editor);
    const std::wstring g = HandleDecimal(gone);

    struct Case {
        std::wstring arguments;
        bool owned;
    };
    const Case cases[] = {
        {L"/HWND:" + e, true},
        {L"-hwnd:" + e, true},
        {L"/hWnd:" + e + L"abc", true},
        {L"HWND:" + e, false},
        {L"/HWND:abc", false},
        {L"/HWND:" + g, false},
        {L"/HWND:" + e + L" /HWND:" + g, false},
        {L"/HWND:" + g + L" -HWND:" + e, true},
        {L"", false},
    };
    for (const Case& c : cases) {
        HWND owner = nullptr;
        RECT placed = {};
        const long code = Run(c.arguments, [&](HWND dialog) {
            owner = GetWindow(dialog, GW_OWNER);
            placed = WindowRectOf(dialog);
            Click(dialog, IDCANCEL);
        });
        const std::string name = Utf8(c.arguments);
        EXPECT_EQ(0, code) << name;
        EXPECT_EQ(c.owned ? editor : nullptr, owner) << name;
        const RECT reference =
            c.owned ? WindowRectOf(editor) : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        const int width = placed.right - placed.left;
        const int height = placed.bottom - placed.top;
        EXPECT_EQ(reference.left + (reference.right - reference.left - width) / 2, placed.left) << name;
        EXPECT_EQ(reference.top + (reference.bottom - reference.top - height) / 2, placed.top) << name;
    }
    DestroyWindow(editor);
}

TEST_F(ProgramTest, TheShellHearsOfOkOnceAndOfCancelNever)
{
    ShellNotifications notifications;
    ASSERT_TRUE(notifications.Registered());
    EXPECT_EQ(0, Run(L"", [](HWND dialog) { Click(dialog, IDCANCEL); }));
    EXPECT_EQ(0, notifications.Count()) << "after Cancel";
    EXPECT_EQ(0, Run(L"", [](HWND dialog) { Click(dialog, IDOK); }));
    // Wine (8.0) delivers shell notifications only within the process that
    // sends them, so there this process hears nothing; the dialog's own tests
    // see the one notification in process. Should Wine start delivering
    // them, this fails and the exception goes.
    const int expected = RunningOnWine() ? 0 : 1;
    EXPECT_EQ(expected, notifications.Count()) << "after OK";
}

} // namespace
