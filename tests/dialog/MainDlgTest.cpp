// The association dialog in this process, with HKEY_CLASSES_ROOT redirected
// to a scratch key: the boxes it opens with, what OK and Cancel leave in the
// registry, and the one shell notification after OK.
#include <gtest/gtest.h>

#include "AssociationStates.h"
#include "ScriptedDialog.h"
#include "ShellNotifications.h"
#include "ZMainDlg.h"
#include "resource.h"

namespace {

using MainDialog = Scripted<ZMainDlg>;

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

class MainDlgTest : public RegistrySandbox {
protected:
    // The three boxes as the dialog opened with them, then closes it with closeButton.
    std::vector<UINT> OpenAndRead(int closeButton = IDCANCEL)
    {
        std::vector<UINT> boxes;
        MainDialog dialog(nullptr, IDD_MAIN);
        dialog.script = [&](HWND window) {
            for (const ZFileType& type : managedFileTypes)
                boxes.push_back(IsDlgButtonChecked(window, type.checkBoxId));
            Click(window, closeButton);
        };
        dialog.DoModal(0);
        return boxes;
    }
};

TEST_F(MainDlgTest, OpensWithTheBoxesOfTheAssociatedTypes)
{
    struct Case {
        const char* name;
        std::vector<RegEntry> state;
        std::vector<UINT> boxes;
    };
    const Case cases[] = {
        {"nothing there", {}, {0, 0, 0}},
        {"only .ico associated", ProductAssociation(ico), {1, 0, 0}},
        {"all associated", ProductAssociation(ico) + ProductAssociation(cur) + ProductAssociation(vtl), {1, 1, 1}},
        {"ProgID in other letter case", {Sz(L".cur", L"", L"glyphix4.cursor")}, {0, 0, 0}},
        {"another program's ProgID", {Sz(L".vtl", L"", L"Other.Vantle")}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Reset(c.state);
        EXPECT_EQ(c.boxes, OpenAndRead()) << c.name;
    }
}

TEST_F(MainDlgTest, OkAppliesEveryBoxAndNotifiesTheShellOnce)
{
    Reset(std::vector<RegEntry>{Sz(L".ico", L"", L"Other.Icon")} + ProductAssociation(cur));
    ShellNotifications notifications;
    ASSERT_TRUE(notifications.Registered());

    MainDialog dialog(nullptr, IDD_MAIN);
    dialog.script = [](HWND window) {
        CheckDlgButton(window, ico.checkBoxId, BST_CHECKED);
        CheckDlgButton(window, cur.checkBoxId, BST_UNCHECKED);
        CheckDlgButton(window, vtl.checkBoxId, BST_CHECKED);
        Click(window, IDOK);
    };
    EXPECT_EQ(IDOK, dialog.DoModal(0));

    const std::vector<RegEntry> expected = std::vector<RegEntry>{Sz(L".ico", L"Glyphix4.Backup", L"Other.Icon")} +
                                           ProductAssociation(ico) + ProductAssociation(vtl);
    EXPECT_EQ(DumpEntries(expected), Dump());
    EXPECT_EQ(1, notifications.Count());
}

TEST_F(MainDlgTest, OkWithoutChangesWritesTheSameAssociationsAgain)
{
    const std::vector<RegEntry> state = std::vector<RegEntry>{Sz(L".ico", L"Glyphix4.Backup", L"Other.Icon")} +
                                        ProductAssociation(ico) + ProductAssociation(vtl);
    Reset(state);
    ShellNotifications notifications;
    MainDialog dialog(nullptr, IDD_MAIN);
    dialog.script = [](HWND window) { Click(window, IDOK); };
    EXPECT_EQ(IDOK, dialog.DoModal(0));
    EXPECT_EQ(DumpEntries(state), Dump()) << "no new backup, nothing lost";
    EXPECT_EQ(1, notifications.Count());
}

TEST_F(MainDlgTest, CancelAndEscapeChangeNothing)
{
    const std::vector<RegEntry> state =
        std::vector<RegEntry>{Sz(L".ico", L"", L"Other.Icon")} + ProductAssociation(cur);
    struct Case {
        const char* name;
        std::function<void(HWND)> close;
    };
    const Case cases[] = {
        {"Cancel button", [](HWND window) { Click(window, IDCANCEL); }},
        {"Escape key", [](HWND window) { PressKey(window, VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        Reset(state);
        ShellNotifications notifications;
        MainDialog dialog(nullptr, IDD_MAIN);
        dialog.script = [&](HWND window) {
            // Changed boxes are not applied either.
            CheckDlgButton(window, ico.checkBoxId, BST_CHECKED);
            CheckDlgButton(window, cur.checkBoxId, BST_UNCHECKED);
            c.close(window);
        };
        EXPECT_EQ(IDCANCEL, dialog.DoModal(0)) << c.name;
        EXPECT_EQ(DumpEntries(state), Dump()) << c.name;
        EXPECT_EQ(0, notifications.Count()) << c.name;
    }
}

TEST_F(MainDlgTest, TheFirstBoxHasTheFocus)
{
    MainDialog dialog(nullptr, IDD_MAIN);
    HWND focus = nullptr;
    HWND firstBox = nullptr;
    dialog.script = [&](HWND window) {
        focus = GetFocus();
        firstBox = GetDlgItem(window, ico.checkBoxId);
        Click(window, IDCANCEL);
    };
    dialog.DoModal(0);
    EXPECT_NE(nullptr, firstBox);
    EXPECT_EQ(firstBox, focus);
}

} // namespace
