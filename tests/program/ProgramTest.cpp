// The utility as a user meets it: the built program, started from a folder
// whose path has blanks, its dialog found, read and clicked from here, and
// the registry and exit code afterwards.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProgramFixture.h"
#include "ShellNotifications.h"
#include "TestPrinters.h"
#include "TestWindows.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

class ProgramTest : public ProgramFixture {};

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
        Reset(state);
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
