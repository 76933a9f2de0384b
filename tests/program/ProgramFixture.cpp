#include "ProgramFixture.h"

#include "ChildProcess.h"
#include "TestFiles.h"
#include "TestPrinters.h"

namespace {

const wchar_t* const touchedKeys[] = {
    L".ico", L".cur", L".vtl", L"Glyphix4.Icon", L"Glyphix4.Cursor", L"Glyphix4.VantleIcon"};
// A test gives the user a .ico of their own.
const wchar_t touchedUserKey[] = L".ico";
const wchar_t userKeyBackup[] = L"User .ico";
const wchar_t backupRoot[] = L"Software\\GlyphassocProgramTest";

bool AskedToChangeThisMachine()
{
    wchar_t value[8] = {};
    return GetEnvironmentVariableW(L"GLYPHASSOC_SYSTEM_TESTS", value, 8) && value[0] == L'1';
}

HKEY OpenClasses(HKEY root)
{
    HKEY classes = nullptr;
    RegCreateKeyExW(root, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes, nullptr);
    return classes;
}

void DeleteClassesKey(HKEY classes, const wchar_t* key)
{
    RegDeleteTreeW(classes, key);
    RegDeleteKeyW(classes, key);
}

// Copies classes\key to targetParent\target, when it exists.
void CopyClassesKey(HKEY classes, const wchar_t* key, HKEY targetParent, const std::wstring& target)
{
    HKEY source = nullptr;
    if (RegOpenKeyExW(classes, key, 0, KEY_READ, &source) != ERROR_SUCCESS)
        return;
    HKEY copy = nullptr;
    RegCreateKeyExW(targetParent, target.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
    RegCopyTreeW(source, nullptr, copy);
    RegCloseKey(copy);
    RegCloseKey(source);
}

// Puts the copy backupRoot\kept back as classes\key, when there is one.
void RestoreClassesKey(HKEY classes, const wchar_t* key, const wchar_t* kept)
{
    DeleteClassesKey(classes, key);
    HKEY copy = nullptr;
    const std::wstring path = std::wstring(backupRoot) + L"\\" + kept;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &copy) != ERROR_SUCCESS)
        return;
    HKEY restored = nullptr;
    RegCreateKeyExW(classes, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &restored, nullptr);
    RegCopyTreeW(copy, nullptr, restored);
    RegCloseKey(restored);
    RegCloseKey(copy);
}

// The editor's registration as a program, in the 64-bit view that Windows
// reads: Software\Glyphix4 and one value of RegisteredApplications.
const wchar_t registrationKey[] = L"Glyphix4";
const wchar_t registeredApplications[] = L"RegisteredApplications";
const wchar_t registrationValue[] = L"Glyphix4";
const wchar_t registrationBackup[] = L"Registration";

HKEY MachineSoftwareKey()
{
    static const HKEY software = [] {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key);
        return key;
    }();
    return software;
}

void DeleteRegistration()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(MachineSoftwareKey(), registrationKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) ==
        ERROR_SUCCESS) {
        RegDeleteTreeW(key, nullptr);
        RegCloseKey(key);
    }
    RegDeleteKeyExW(MachineSoftwareKey(), registrationKey, KEY_WOW64_64KEY, 0);
    if (RegOpenKeyExW(MachineSoftwareKey(), registeredApplications, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) ==
        ERROR_SUCCESS) {
        RegDeleteValueW(key, registrationValue);
        RegCloseKey(key);
    }
}

// Copies the registration to target\<registrationKey>, with the value of
// RegisteredApplications as target\<registeredApplications>'s value.
void CopyRegistration(HKEY target)
{
    HKEY source = nullptr;
    HKEY copy = nullptr;
    if (RegOpenKeyExW(MachineSoftwareKey(), registrationKey, 0, KEY_READ | KEY_WOW64_64KEY, &source) ==
        ERROR_SUCCESS) {
        RegCreateKeyExW(target, registrationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
        RegCopyTreeW(source, nullptr, copy);
        RegCloseKey(copy);
        RegCloseKey(source);
    }
    wchar_t value[1024] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(MachineSoftwareKey(), registeredApplications, registrationValue, RRF_RT_ANY | RRF_NOEXPAND,
                     &type, value, &size) == ERROR_SUCCESS) {
        RegCreateKeyExW(target, registeredApplications, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
        RegSetValueExW(copy, registrationValue, 0, type, reinterpret_cast<const BYTE*>(value), size);
        RegCloseKey(copy);
    }
}

void RestoreRegistration()
{
    DeleteRegistration();
    HKEY kept = nullptr;
    const std::wstring path = std::wstring(backupRoot) + L"\\" + registrationBackup;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &kept) != ERROR_SUCCESS)
        return;
    HKEY software = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &software);
    RegCopyTreeW(kept, nullptr, software);
    RegCloseKey(software);
    RegCloseKey(kept);
}

struct WindowsOfProcess {
    DWORD processId;
    std::string found; // class and caption of each
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowsOfProcess*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId) {
        wchar_t className[256] = {};
        wchar_t caption[256] = {};
        GetClassNameW(window, className, 256);
        GetWindowTextW(window, caption, 256);
        search->found += " [" + Utf8(className) + " \"" + Utf8(caption) + "\"]";
    }
    return TRUE;
}

} // namespace

const wchar_t dialogCaption[] = L"\u95a2\u9023\u4ed8\u3051";

HKEY MachineClassesKey()
{
    static const HKEY classes = OpenClasses(HKEY_LOCAL_MACHINE);
    return classes;
}

HKEY UserClassesKey()
{
    static const HKEY classes = OpenClasses(HKEY_CURRENT_USER);
    return classes;
}

bool RunningOnWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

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

void Click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void ProgramFixture::SetUp()
{
    if (!RunningOnWine() && !AskedToChangeThisMachine())
        GTEST_SKIP() << "changes the classes of this machine; set GLYPHASSOC_SYSTEM_TESTS=1 to run";

    // Keep what the machine has, then start from a machine without any of it.
    RegDeleteTreeW(HKEY_CURRENT_USER, backupRoot);
    HKEY backup = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, backupRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &backup, nullptr));
    ASSERT_NE(nullptr, MachineClassesKey());
    ASSERT_NE(nullptr, UserClassesKey());
    for (const wchar_t* key : touchedKeys)
        CopyClassesKey(MachineClassesKey(), key, backup, key);
    CopyClassesKey(UserClassesKey(), touchedUserKey, backup, userKeyBackup);
    ASSERT_NE(nullptr, MachineSoftwareKey());
    HKEY registration = nullptr;
    RegCreateKeyExW(backup, registrationBackup, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &registration, nullptr);
    CopyRegistration(registration);
    RegCloseKey(registration);
    RegCloseKey(backup);
    saved = true;
    for (const wchar_t* key : touchedKeys)
        DeleteClassesKey(MachineClassesKey(), key);
    DeleteClassesKey(UserClassesKey(), touchedUserKey);
    DeleteRegistration();

    // The program, in a folder whose path has blanks and non-ASCII characters,
    // and is this process's: a program left running by an earlier one that
    // was killed cannot hold it.
    folder = TempFolder() + L"glyph assoc \u30c6\u30b9\u30c8 " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(MakeFolder(folder));
    program = folder + L"glyphassoc.exe";
    ASSERT_TRUE(CopyFileTo(ProgramFolder() + L"glyphassoc.exe", program));
    ASSERT_TRUE(CopyFileTo(ProgramFolder() + L"glyphed.exe", EditorPath()));
}

void ProgramFixture::TearDown()
{
    if (!saved)
        return;
    for (const wchar_t* key : touchedKeys)
        RestoreClassesKey(MachineClassesKey(), key, key);
    RestoreClassesKey(UserClassesKey(), touchedUserKey, userKeyBackup);
    RestoreRegistration();
    RegDeleteTreeW(HKEY_CURRENT_USER, backupRoot);
    RegDeleteKeyW(HKEY_CURRENT_USER, backupRoot);
    DeleteFileW(program.c_str());
    DeleteFileW(EditorPath().c_str());
    RemoveDirectoryW(folder.c_str());
}

void ProgramFixture::Reset(const std::vector<RegEntry>& entries)
{
    for (const wchar_t* key : touchedKeys)
        DeleteClassesKey(MachineClassesKey(), key);
    DeleteRegistration();
    Load(entries);
}

std::string ProgramFixture::DumpRegistration() const
{
    const std::wstring scratch = std::wstring(backupRoot) + L"\\Now";
    HKEY copy = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
    CopyRegistration(copy);
    std::string dump = DumpKey(copy);
    RegCloseKey(copy);
    RegDeleteTreeW(HKEY_CURRENT_USER, scratch.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, scratch.c_str());
    return dump;
}

std::string ProgramFixture::DumpClasses() const
{
    return DumpOf(MachineClassesKey(), std::vector<const wchar_t*>(std::begin(touchedKeys), std::end(touchedKeys)));
}

void ProgramFixture::LoadUserIcon(const std::vector<RegEntry>& entries)
{
    DeleteClassesKey(UserClassesKey(), touchedUserKey);
    LoadEntries(UserClassesKey(), entries);
}

std::string ProgramFixture::DumpUserIcon() const
{
    return DumpOf(UserClassesKey(), {touchedUserKey});
}

std::string ProgramFixture::DumpOf(HKEY classes, const std::vector<const wchar_t*>& keys) const
{
    const std::wstring scratch = std::wstring(backupRoot) + L"\\Now";
    HKEY copy = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr);
    for (const wchar_t* key : keys)
        CopyClassesKey(classes, key, copy, key);
    std::string dump = DumpKey(copy);
    RegCloseKey(copy);
    RegDeleteTreeW(HKEY_CURRENT_USER, scratch.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, scratch.c_str());
    return dump;
}

std::vector<RegEntry> ProgramFixture::Associated(const ZFileType& type) const
{
    return ProductAssociation(type, EditorPath());
}

std::vector<RegEntry> ProgramFixture::AssociatedByAnOlderVersion(const ZFileType& type) const
{
    return std::vector<RegEntry>{Sz(type.extension, L"", type.progId)} + ProductEditorKey(type, EditorPath());
}

long ProgramFixture::Run(const std::wstring& arguments, const std::function<void(HWND dialog)>& act,
                         std::string* output)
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
    const long exitCode = child.WaitForExit();
    if (output)
        *output = child.Output();
    return exitCode;
}

long ProgramFixture::RunAlone(const std::wstring& arguments, std::string* output, ChildOutput outputTo,
                              const std::wstring& desktop)
{
    ChildProcess child;
    EXPECT_TRUE(child.Start(program, Quoted(program) + L" " + arguments, folder, outputTo, desktop));
    // Every window it has on the test's desktop while it runs; one on another
    // desktop is not seen here, and not asked for.
    WindowsOfProcess windows = {child.Id(), std::string()};
    const DWORD started = GetTickCount();
    while (child.Handle() && WaitForSingleObject(child.Handle(), 5) == WAIT_TIMEOUT &&
           GetTickCount() - started < 60000)
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ("", windows.found) << Utf8(arguments) << " showed windows";
    const long exitCode = child.WaitForExit(0);
    if (output)
        *output = child.Output();
    return exitCode;
}
