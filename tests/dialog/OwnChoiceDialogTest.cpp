// After OK, the types that OK associated and that the user's own choice
// opens in another program all the same: one message box names them and
// offers the page where Windows lets the user choose, which the system's
// version selects; none without such a choice. The user's choices are in a
// scratch key that stands for HKEY_CURRENT_USER, and Windows' part is the
// seam's (DefaultAppsSeam.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "DefaultAppsSeam.h"
#include "ScriptedDialog.h"
#include "TestPrinters.h"
#include "UserSandbox.h"
#include "ZMainDlg.h"
#include "ZString.h"
#include "engine/FileAssociation.h"
#include "resource.h"

namespace {

using MainDialog = Scripted<ZMainDlg>;

ZRunLog noRecord;

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const DefaultAppsSeam::Version windows11{10, 0, 22631};

const wchar_t editorsPage[] = L"ShellExecute ms-settings:defaultapps?registeredAppMachine=Glyphix4";
const wchar_t defaultApps[] = L"ShellExecute ms-settings:defaultapps";
const wchar_t editorsAssociations[] = L"LaunchAdvancedAssociationUI Glyphix4";

std::string Lines(const std::vector<std::wstring>& texts)
{
    std::string lines;
    for (const std::wstring& text : texts)
        lines += Utf8(text) + "\n";
    return lines;
}

class OwnChoiceDialogTest : public RegistrySandbox {
protected:
    // Opens the dialog, checks the boxes of the types in checked and presses
    // OK; window gets the dialog's window.
    INT_PTR CheckAndPressOk(const std::vector<const ZFileType*>& checked, HWND& window)
    {
        MainDialog dialog(nullptr, IDD_MAIN, noRecord);
        dialog.script = [&](HWND shown) {
            window = shown;
            for (const ZFileType& type : managedFileTypes)
                CheckDlgButton(shown, type.checkBoxId, BST_UNCHECKED);
            for (const ZFileType* type : checked)
                CheckDlgButton(shown, type->checkBoxId, BST_CHECKED);
            Click(shown, IDOK);
        };
        return dialog.DoModal(0);
    }

    // The update build revision that the machine's key tells.
    void SetRevision(DWORD revision)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion",
                                                 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
        EXPECT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key, L"UBR", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&revision), sizeof(revision)));
        RegCloseKey(key);
    }
};

TEST_F(OwnChoiceDialogTest, AUserChoiceOfAnotherProgramLeadsToTheBoxAndTheEditorsPageNoneWithoutOne)
{
    ASSERT_FALSE(ZString(IDS_OWN_CHOICE_WINS).IsEmpty());
    struct Row {
        const char* name;
        std::vector<RegEntry> user;
        std::vector<const ZFileType*> checked;
        int answer;
        const wchar_t* named; // the types the box names; null: no box
        std::vector<std::wstring> opened;
    } rows[] = {
        {"no choice of its own", {}, {&ico, &cur, &vtl}, IDYES, nullptr, {}},
        {"a UserChoice of another program, and Yes",
         {Sz(UserChoiceKey(L".ico"), L"ProgId", L"AppX43hnxtbyyps62jhe9sqpdzxn1790zetc")},
         {&ico, &cur},
         IDYES,
         L".ico",
         {editorsPage}},
        {"two types, and No",
         {Sz(UserChoiceKey(L".ico"), L"ProgId", L"Viewer.Icon"), Sz(L"Software\\Classes\\.vtl", L"", L"Viewer.Vantle")},
         {&ico, &cur, &vtl},
         IDNO,
         L".ico\u3001.vtl",
         {}},
        {"a choice of a type that OK released", {Sz(UserChoiceKey(L".cur"), L"ProgId", L"Viewer.Cursor")}, {&ico},
         IDYES, nullptr, {}},
        {"a choice of the editor's own ProgID", {Sz(UserChoiceKey(L".ico"), L"ProgId", L"Glyphix4.Icon")}, {&ico},
         IDYES, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({});
        const UserSandbox user(row.user);
        ASSERT_TRUE(user.IsRedirected());
        const DefaultAppsSeam seam(windows11, row.answer);
        ASSERT_TRUE(seam.IsPatched());
        HWND window = nullptr;
        EXPECT_EQ(IDOK, CheckAndPressOk(row.checked, window));
        // The machine's association is made all the same: the boxes keep
        // their meaning.
        for (const ZFileType* type : row.checked)
            EXPECT_TRUE(IsFileAssociated(type->extension, type->progId)) << Utf8(type->extension);
        const std::vector<DefaultAppsSeam::Box>& boxes = DefaultAppsSeam::Boxes();
        ASSERT_EQ(row.named ? 1u : 0u, boxes.size());
        if (row.named) {
            EXPECT_EQ(Utf8(ZString().Format(ZString(IDS_OWN_CHOICE_WINS).c_str(), row.named).c_str()),
                      Utf8(boxes[0].text));
            EXPECT_EQ(window, boxes[0].owner) << "the box belongs to the dialog";
            EXPECT_EQ(static_cast<UINT>(MB_YESNO), boxes[0].type & MB_TYPEMASK);
        }
        EXPECT_EQ(Lines(row.opened), Lines(DefaultAppsSeam::Opened()));
        EXPECT_EQ(0, DefaultAppsSeam::HeldReferences()) << "the program keeps what it was given";
    }
}

TEST_F(OwnChoiceDialogTest, TheSystemsVersionSelectsThePage)
{
    struct Row {
        const char* name;
        DefaultAppsSeam::Version version;
        DWORD revision;
        const wchar_t* opened;
    } rows[] = {
        {"Windows 7", {6, 1, 7601}, 0, editorsAssociations},
        {"Windows 8.1", {6, 3, 9600}, 0, editorsAssociations},
        {"Windows 10 22H2", {10, 0, 19045}, 5000, defaultApps},
        {"Windows 11 21H2 before its April 2023 update", {10, 0, 22000}, 1816, defaultApps},
        {"Windows 11 21H2 with it", {10, 0, 22000}, 1817, editorsPage},
        {"Windows 11 22H2 before its April 2023 update", {10, 0, 22621}, 1554, defaultApps},
        {"Windows 11 22H2 with it", {10, 0, 22621}, 1555, editorsPage},
        {"Windows 11 23H2", {10, 0, 22631}, 0, editorsPage},
        {"Windows 11 24H2", {10, 0, 26100}, 0, editorsPage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({});
        SetRevision(row.revision);
        const UserSandbox user({Sz(UserChoiceKey(L".ico"), L"ProgId", L"Viewer.Icon")});
        ASSERT_TRUE(user.IsRedirected());
        const DefaultAppsSeam seam(row.version, IDYES);
        ASSERT_TRUE(seam.IsPatched());
        HWND window = nullptr;
        EXPECT_EQ(IDOK, CheckAndPressOk({&ico}, window));
        EXPECT_EQ(1u, DefaultAppsSeam::Boxes().size());
        EXPECT_EQ(Lines({row.opened}), Lines(DefaultAppsSeam::Opened()));
        EXPECT_EQ(0, DefaultAppsSeam::HeldReferences());
    }
}

TEST_F(OwnChoiceDialogTest, WithoutTheDesktopsShellThePageIsNotOpenedAndTheDialogEnds)
{
    Reset({});
    const UserSandbox user({Sz(UserChoiceKey(L".cur"), L"ProgId", L"Viewer.Cursor")});
    ASSERT_TRUE(user.IsRedirected());
    const DefaultAppsSeam seam(windows11, IDYES, false);
    ASSERT_TRUE(seam.IsPatched());
    HWND window = nullptr;
    EXPECT_EQ(IDOK, CheckAndPressOk({&cur}, window));
    EXPECT_EQ(1u, DefaultAppsSeam::Boxes().size());
    EXPECT_EQ("", Lines(DefaultAppsSeam::Opened()));
}

} // namespace
