#include "DefaultAppsPage.h"

#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <iterator>

#include "SystemVersion.h"
#include "engine/EditorRegistration.h"

namespace {

// The editor's own page in Default apps names the value of
// HKEY_LOCAL_MACHINE\Software\RegisteredApplications that names its
// Capabilities; cut at its "?", the uri is Default apps itself.
constexpr wchar_t editorsDefaultAppsUri[] = L"ms-settings:defaultapps?registeredAppMachine=Glyphix4";
constexpr UINT defaultAppsUriLength = 23;

constexpr bool SameText(const wchar_t* a, const wchar_t* b)
{
    return *a == *b && (!*a || SameText(a + 1, b + 1));
}
static_assert(editorsDefaultAppsUri[defaultAppsUriLength] == L'?' &&
                  SameText(editorsDefaultAppsUri + 45, registeredApplicationName),
              "the page's uri names the editor as its registration does");

// The update build revision: GetVersionExW tells the build, not its updates.
// The 64-bit view, where the 32-bit program would otherwise read the copy of
// this key that WOW64 keeps for it.
DWORD UpdateBuildRevision()
{
    DWORD revision = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        // A REG_DWORD; anything longer fails, and then the buffer says nothing.
        DWORD size = sizeof(revision);
        if (RegQueryValueExW(key, L"UBR", nullptr, nullptr, reinterpret_cast<BYTE*>(&revision), &size) != ERROR_SUCCESS)
            revision = 0;
        RegCloseKey(key);
    }
    return revision;
}

// An elevated program is not the desktop's user: its account may be another
// (an administrator who typed a password for a standard user), and Settings,
// a packaged app, runs only unelevated. The shell of the desktop, Explorer,
// opens the page as its own user does: through the shell's
// IShellDispatch2::ShellExecute of the desktop's folder view.
void OpenThroughTheDesktop(BSTR uri)
{
    IShellWindows* windows = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(&windows))))
        return;
    VARIANT desktop = {};
    desktop.vt = VT_I4;
    desktop.lVal = CSIDL_DESKTOP;
    // The arguments, folder, verb and window state are left out: the
    // default verb of the uri, in the window its program chooses.
    VARIANT none = {};
    long window = 0;
    IDispatch* desktopBrowser = nullptr;
    IServiceProvider* services = nullptr;
    IShellBrowser* browser = nullptr;
    IShellView* view = nullptr;
    IDispatch* viewObject = nullptr;
    IShellFolderViewDual* folderView = nullptr;
    IDispatch* application = nullptr;
    IShellDispatch2* shell = nullptr;
    // FindWindowSW gives S_FALSE when no desktop window is there.
    if (windows->FindWindowSW(&desktop, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, &desktopBrowser) == S_OK &&
        desktopBrowser &&
        SUCCEEDED(desktopBrowser->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services))) &&
        SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&browser))) &&
        SUCCEEDED(browser->QueryActiveShellView(&view)) &&
        SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&viewObject))) &&
        SUCCEEDED(viewObject->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(&folderView))) &&
        SUCCEEDED(folderView->get_Application(&application)) &&
        SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(&shell))))
        shell->ShellExecute(uri, none, none, none, none);
    IUnknown* const held[] = {shell, application, folderView, viewObject, view, browser, services, desktopBrowser, windows};
    for (IUnknown* object : held) {
        if (object)
            object->Release();
    }
}

} // namespace

ZDefaultAppsPage DefaultAppsPageFor(DWORD major, DWORD build, DWORD revision)
{
    if (major < 10)
        return ZDefaultAppsPage::editorsAssociations;
    // 23H2 came with the page; 22H2 (and its 22622 and 22623 twins) and 21H2
    // got it with their April 2023 updates.
    const bool hasEditorsPage = build >= 22631 || (build >= 22621 && revision >= 1555) ||
                                (build == 22000 && revision >= 1817);
    return hasEditorsPage ? ZDefaultAppsPage::editorsDefaultApps : ZDefaultAppsPage::defaultApps;
}

ZDefaultAppsPage DefaultAppsPage()
{
    // The manifest names Windows 7 to 11 as supported, so the version is
    // the system's own.
    OSVERSIONINFOW version;
    if (!ReadSystemVersion(version))
        return ZDefaultAppsPage::defaultApps;
    return DefaultAppsPageFor(version.dwMajorVersion, version.dwBuildNumber,
                              version.dwMajorVersion >= 10 ? UpdateBuildRevision() : 0);
}

void OpenDefaultAppsPage()
{
    const ZDefaultAppsPage page = DefaultAppsPage();
    // S_FALSE: the thread had COM already, and is to give it up all the same.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (page == ZDefaultAppsPage::editorsAssociations) {
        IApplicationAssociationRegistrationUI* ui = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_ApplicationAssociationRegistrationUI, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IApplicationAssociationRegistrationUI, reinterpret_cast<void**>(&ui)))) {
            ui->LaunchAdvancedAssociationUI(registeredApplicationName);
            ui->Release();
        }
    } else {
        const UINT length = page == ZDefaultAppsPage::editorsDefaultApps ? std::size(editorsDefaultAppsUri) - 1
                                                                          : defaultAppsUriLength;
        // A null BSTR fails the call in Explorer, which says nothing.
        const BSTR uri = SysAllocStringLen(editorsDefaultAppsUri, length);
        OpenThroughTheDesktop(uri);
        SysFreeString(uri);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
}
