// The association dialog in this process, with the machine's classes
// redirected to a scratch key: the boxes it opens with, what OK and Cancel leave in the
// registry, and the one shell notification after OK.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <string>

#include "safety/AssociationLock.h"
#include "AssociationStates.h"
#include "ImportPatch.h"
#include "ScriptedDialog.h"
#include "ShellNotifications.h"
#include "UserSandbox.h"
#include "ZMainDlg.h"
#include "ZString.h"
#include "resource.h"

namespace {

using MainDialog = Scripted<ZMainDlg>;

// The dialog's OK keeps no record here.
ZRunLog noRecord;

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

class MainDlgTest : public RegistrySandbox {
protected:
    // OK reads the running account's own choices, which tests of the whole
    // program give the prefix's user while these run: one that named
    // another program would bring a message box that no one here answers.
    // The account is a scratch key of its own, with no choice, made after
    // the machine's sandbox, which stays where it was made.
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        user.emplace();
        ASSERT_TRUE(user->IsRedirected());
    }

    void TearDown() override
    {
        user.reset();
        RegistrySandbox::TearDown();
    }

    std::optional<UserSandbox> user;

    // The three boxes as the dialog opened with them, then closes it with closeButton.
    std::vector<UINT> OpenAndRead(int closeButton = IDCANCEL)
    {
        std::vector<UINT> boxes;
        MainDialog dialog(nullptr, IDD_MAIN, noRecord);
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

    MainDialog dialog(nullptr, IDD_MAIN, noRecord);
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
    MainDialog dialog(nullptr, IDD_MAIN, noRecord);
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
        MainDialog dialog(nullptr, IDD_MAIN, noRecord);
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

// Follows, through this program's import table, the association mutex and
// the registry changes made while it is held. The mutex gets a name of this
// process's own, so that other programs' runs never make this one wait.
class MutexWatch {
public:
    MutexWatch()
    {
        WrapImport("kernel32.dll", "CreateMutexExW", realCreate, Create);
        WrapImport("kernel32.dll", "WaitForSingleObject", realWait, Wait);
        WrapImport("kernel32.dll", "ReleaseMutex", realRelease, Release);
        WrapImport("advapi32.dll", "RegSetValueExW", realSetValue, SetValue);
        mutex = nullptr;
        held = false;
        taken = 0;
        changesHeld = 0;
        changesFree = 0;
    }
    ~MutexWatch()
    {
        ReplaceImport("kernel32.dll", "CreateMutexExW", reinterpret_cast<void*>(realCreate));
        ReplaceImport("kernel32.dll", "WaitForSingleObject", reinterpret_cast<void*>(realWait));
        ReplaceImport("kernel32.dll", "ReleaseMutex", reinterpret_cast<void*>(realRelease));
        ReplaceImport("advapi32.dll", "RegSetValueExW", reinterpret_cast<void*>(realSetValue));
    }

    bool IsPatched() const { return realCreate && realWait && realRelease && realSetValue; }

    static inline HANDLE mutex = nullptr;
    static inline bool held = false;
    static inline int taken = 0;
    static inline int changesHeld = 0;
    static inline int changesFree = 0;

private:
    static HANDLE WINAPI Create(LPSECURITY_ATTRIBUTES security, LPCWSTR name, DWORD flags, DWORD access)
    {
        if (!name || wcscmp(name, associationMutexName) != 0)
            return realCreate(security, name, flags, access);
        const std::wstring own = std::wstring(name) + L"." + std::to_wstring(GetCurrentProcessId());
        mutex = realCreate(security, own.c_str(), flags, access);
        return mutex;
    }
    static DWORD WINAPI Wait(HANDLE object, DWORD milliseconds)
    {
        const DWORD result = realWait(object, milliseconds);
        if (object == mutex && (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)) {
            held = true;
            ++taken;
        }
        return result;
    }
    static BOOL WINAPI Release(HANDLE object)
    {
        if (object == mutex)
            held = false;
        return realRelease(object);
    }
    static LSTATUS WINAPI SetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
    {
        ++(held ? changesHeld : changesFree);
        return realSetValue(key, name, reserved, type, data, size);
    }

    static inline decltype(&CreateMutexExW) realCreate = nullptr;
    static inline decltype(&WaitForSingleObject) realWait = nullptr;
    static inline decltype(&ReleaseMutex) realRelease = nullptr;
    static inline decltype(&RegSetValueExW) realSetValue = nullptr;
};

TEST_F(MainDlgTest, TheMutexIsHeldWhileOkAppliesTheBoxesAndNeverWhileTheDialogWaits)
{
    Reset(std::vector<RegEntry>{Sz(L".ico", L"", L"Other.Icon")} + ProductAssociation(cur));
    const MutexWatch watch;
    ASSERT_TRUE(watch.IsPatched());
    bool heldWhileOpen = true;
    MainDialog dialog(nullptr, IDD_MAIN, noRecord);
    dialog.script = [&](HWND window) {
        heldWhileOpen = MutexWatch::held;
        CheckDlgButton(window, ico.checkBoxId, BST_CHECKED);
        CheckDlgButton(window, cur.checkBoxId, BST_UNCHECKED);
        Click(window, IDOK);
    };
    EXPECT_EQ(IDOK, dialog.DoModal(0));
    EXPECT_FALSE(heldWhileOpen) << "held while the dialog waited for the user";
    EXPECT_EQ(1, MutexWatch::taken);
    EXPECT_FALSE(MutexWatch::held) << "still held after OK";
    EXPECT_GT(MutexWatch::changesHeld, 0);
    EXPECT_EQ(0, MutexWatch::changesFree) << "values written without the mutex";
}

// The dialog's process as Windows shows it where it keeps each file's
// security: every object on the editor's path answers with sddl, the process
// does not find Wine, and the message boxes of OK are counted, not shown.
class EditorSecurity {
public:
    explicit EditorSecurity(const wchar_t* sddl)
    {
        answer = sddl;
        boxes = 0;
        WrapImport("kernel32.dll", "GetProcAddress", realGetProcAddress, OffWine);
        WrapImport("advapi32.dll", "GetSecurityInfo", realGetSecurity, Answer);
        WrapImport("user32.dll", "MessageBoxW", realMessageBox, CountBox);
    }
    ~EditorSecurity()
    {
        ReplaceImport("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(realGetProcAddress));
        ReplaceImport("advapi32.dll", "GetSecurityInfo", reinterpret_cast<void*>(realGetSecurity));
        ReplaceImport("user32.dll", "MessageBoxW", reinterpret_cast<void*>(realMessageBox));
    }
    EditorSecurity(const EditorSecurity&) = delete;
    EditorSecurity& operator=(const EditorSecurity&) = delete;

    bool IsPatched() const { return realGetProcAddress && realGetSecurity && realMessageBox; }

    static inline int boxes = 0;
    static inline HWND boxOwner = nullptr;
    static inline std::wstring boxText;

private:
    static FARPROC WINAPI OffWine(HMODULE module, LPCSTR name)
    {
        if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) && !strcmp(name, "wine_get_version"))
            return nullptr;
        return realGetProcAddress(module, name);
    }
    // Every file the check opens answers; other objects (the association
    // mutex) keep their own.
    static DWORD WINAPI Answer(HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION parts, PSID* owner,
                               PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
    {
        if (type != SE_FILE_OBJECT)
            return realGetSecurity(object, type, parts, owner, group, dacl, sacl, descriptor);
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(answer, SDDL_REVISION_1, descriptor, nullptr))
            return GetLastError();
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
        GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
        return ERROR_SUCCESS;
    }
    static int WINAPI CountBox(HWND owner, LPCWSTR text, LPCWSTR, UINT)
    {
        ++boxes;
        boxOwner = owner;
        boxText = text;
        return IDOK;
    }

    static inline const wchar_t* answer = nullptr;
    static inline decltype(&GetProcAddress) realGetProcAddress = nullptr;
    static inline decltype(&GetSecurityInfo) realGetSecurity = nullptr;
    static inline decltype(&MessageBoxW) realMessageBox = nullptr;
};

TEST_F(MainDlgTest, OkWithAnEditorThatOtherUsersCanReplaceAssociatesNothingAndSaysSo)
{
    struct Row {
        const char* name;
        const wchar_t* sddl; // of every object on the editor's path
        bool refused;
    } rows[] = {
        {"only administrators may change it", L"O:BAD:(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)", false},
        {"Users may modify it", L"O:BAD:(A;;FA;;;BA)(A;;0x1301bf;;;BU)", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(std::vector<RegEntry>{Sz(L".ico", L"", L"Other.Icon")} + ProductAssociation(cur));
        const EditorSecurity security(row.sddl);
        ASSERT_TRUE(security.IsPatched());
        HWND shown = nullptr;
        MainDialog dialog(nullptr, IDD_MAIN, noRecord);
        dialog.script = [&](HWND window) {
            shown = window;
            CheckDlgButton(window, ico.checkBoxId, BST_CHECKED);
            CheckDlgButton(window, cur.checkBoxId, BST_UNCHECKED);
            Click(window, IDOK);
        };
        EXPECT_EQ(IDOK, dialog.DoModal(0));
        // The unchecked type is released either way.
        const std::vector<RegEntry> expected =
            row.refused
                ? std::vector<RegEntry>{Sz(L".ico", L"", L"Other.Icon")}
                : std::vector<RegEntry>{Sz(L".ico", L"Glyphix4.Backup", L"Other.Icon")} + ProductAssociation(ico);
        EXPECT_EQ(DumpEntries(expected), Dump());
        EXPECT_EQ(row.refused ? 1 : 0, EditorSecurity::boxes);
        if (row.refused) {
            EXPECT_EQ(shown, EditorSecurity::boxOwner) << "the box belongs to the dialog";
            EXPECT_EQ(ZString(IDS_EDITOR_NOT_SAFE).c_str(), EditorSecurity::boxText);
        }
    }
}

TEST_F(MainDlgTest, TheFirstBoxHasTheFocus)
{
    MainDialog dialog(nullptr, IDD_MAIN, noRecord);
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
