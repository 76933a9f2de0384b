// The stand-ins are COM objects made with the C form of the shell's
// interfaces, so that each fills in only the methods the program calls.
#define CINTERFACE
#include "DefaultAppsSeam.h"

#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "ImportPatch.h"

namespace {

DefaultAppsSeam::Version version{};
int answer = IDNO;
bool desktopShell = true;
std::vector<DefaultAppsSeam::Box> boxes;
std::vector<std::wstring> opened;

decltype(&GetVersionExW) realGetVersionEx = nullptr;
decltype(&MessageBoxW) realMessageBox = nullptr;
decltype(&CoCreateInstance) realCoCreateInstance = nullptr;

// One stand-in: its table of methods first, as every COM object has it.
struct StandIn {
    const void* methods;
    int references;
};

IShellWindowsVtbl shellWindowsMethods{};
IDispatchVtbl dispatchMethods{};
IServiceProviderVtbl serviceProviderMethods{};
IShellBrowserVtbl browserMethods{};
IShellViewVtbl viewMethods{};
IShellFolderViewDualVtbl folderViewMethods{};
IShellDispatch2Vtbl shellDispatchMethods{};
IApplicationAssociationRegistrationUIVtbl associationUiMethods{};

StandIn shellWindows{&shellWindowsMethods, 0};
StandIn desktopBrowser{&dispatchMethods, 0};
StandIn services{&serviceProviderMethods, 0};
StandIn browser{&browserMethods, 0};
StandIn view{&viewMethods, 0};
StandIn viewObject{&dispatchMethods, 0};
StandIn folderView{&folderViewMethods, 0};
StandIn application{&dispatchMethods, 0};
StandIn shell{&shellDispatchMethods, 0};
StandIn associationUi{&associationUiMethods, 0};

StandIn* const standIns[] = {&shellWindows, &desktopBrowser, &services, &browser,    &view,
                             &viewObject,   &folderView,     &application, &shell, &associationUi};

HRESULT Give(StandIn& standIn, void** object)
{
    ++standIn.references;
    *object = &standIn;
    return S_OK;
}

// Each stand-in answers for the interface the next step of the program asks
// it for; the desktop's browser, its folder view object and the shell's
// application object stand for their own interfaces as IDispatch.
HRESULT STDMETHODCALLTYPE QueryInterface(void* self, REFIID iid, void** object)
{
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
        return Give(*static_cast<StandIn*>(self), object);
    if (self == &desktopBrowser && IsEqualIID(iid, IID_IServiceProvider))
        return Give(services, object);
    if (self == &viewObject && IsEqualIID(iid, IID_IShellFolderViewDual))
        return Give(folderView, object);
    if (self == &application && IsEqualIID(iid, IID_IShellDispatch2))
        return Give(shell, object);
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE AddRef(void* self)
{
    return static_cast<ULONG>(++static_cast<StandIn*>(self)->references);
}

ULONG STDMETHODCALLTYPE Release(void* self)
{
    return static_cast<ULONG>(--static_cast<StandIn*>(self)->references);
}

// Only the desktop, asked for as Explorer documents it, is found.
HRESULT STDMETHODCALLTYPE FindWindowSW(IShellWindows*, VARIANT* location, VARIANT*, int windowClass, LONG* window,
                                       int options, IDispatch** found)
{
    *found = nullptr;
    if (location->vt != VT_I4 || location->lVal != CSIDL_DESKTOP || windowClass != SWC_DESKTOP ||
        !(options & SWFO_NEEDDISPATCH))
        return S_FALSE;
    *window = 0x10010;
    return Give(desktopBrowser, reinterpret_cast<void**>(found));
}

HRESULT STDMETHODCALLTYPE QueryService(IServiceProvider*, REFGUID service, REFIID iid, void** object)
{
    *object = nullptr;
    if (!IsEqualGUID(service, SID_STopLevelBrowser) || !IsEqualIID(iid, IID_IShellBrowser))
        return E_NOINTERFACE;
    return Give(browser, object);
}

HRESULT STDMETHODCALLTYPE QueryActiveShellView(IShellBrowser*, IShellView** activeView)
{
    return Give(view, reinterpret_cast<void**>(activeView));
}

HRESULT STDMETHODCALLTYPE GetItemObject(IShellView*, UINT item, REFIID iid, void** object)
{
    *object = nullptr;
    if (item != SVGIO_BACKGROUND || !IsEqualIID(iid, IID_IDispatch))
        return E_NOINTERFACE;
    return Give(viewObject, object);
}

HRESULT STDMETHODCALLTYPE GetApplication(IShellFolderViewDual*, IDispatch** object)
{
    return Give(application, reinterpret_cast<void**>(object));
}

HRESULT STDMETHODCALLTYPE ShellExecute(IShellDispatch2*, BSTR file, VARIANT, VARIANT, VARIANT, VARIANT)
{
    opened.push_back(L"ShellExecute " + std::wstring(file ? file : L"(null)"));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE LaunchAdvancedAssociationUI(IApplicationAssociationRegistrationUI*, LPCWSTR name)
{
    opened.push_back(L"LaunchAdvancedAssociationUI " + std::wstring(name ? name : L"(null)"));
    return S_OK;
}

template <typename Methods>
void SetUnknown(Methods& methods)
{
    methods.QueryInterface = reinterpret_cast<decltype(methods.QueryInterface)>(&QueryInterface);
    methods.AddRef = reinterpret_cast<decltype(methods.AddRef)>(&AddRef);
    methods.Release = reinterpret_cast<decltype(methods.Release)>(&Release);
}

void SetMethods()
{
    SetUnknown(shellWindowsMethods);
    SetUnknown(dispatchMethods);
    SetUnknown(serviceProviderMethods);
    SetUnknown(browserMethods);
    SetUnknown(viewMethods);
    SetUnknown(folderViewMethods);
    SetUnknown(shellDispatchMethods);
    SetUnknown(associationUiMethods);
    shellWindowsMethods.FindWindowSW = FindWindowSW;
    serviceProviderMethods.QueryService = QueryService;
    browserMethods.QueryActiveShellView = QueryActiveShellView;
    viewMethods.GetItemObject = GetItemObject;
    folderViewMethods.get_Application = GetApplication;
    shellDispatchMethods.ShellExecute = ShellExecute;
    associationUiMethods.LaunchAdvancedAssociationUI = LaunchAdvancedAssociationUI;
}

BOOL WINAPI AnswerVersion(LPOSVERSIONINFOW info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW))
        return realGetVersionEx(info);
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = L'\0';
    return TRUE;
}

int WINAPI RecordBox(HWND owner, LPCWSTR text, LPCWSTR, UINT type)
{
    boxes.push_back({owner, text ? text : L"", type});
    return answer;
}

// Explorer serves the desktop's shell windows from its own process; the
// association UI is a server in the caller's.
HRESULT WINAPI CreateStandIn(REFCLSID id, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (IsEqualCLSID(id, CLSID_ShellWindows) && IsEqualIID(iid, IID_IShellWindows) && context == CLSCTX_LOCAL_SERVER) {
        if (!desktopShell) {
            *object = nullptr;
            return REGDB_E_CLASSNOTREG;
        }
        return Give(shellWindows, object);
    }
    if (IsEqualCLSID(id, CLSID_ApplicationAssociationRegistrationUI) &&
        IsEqualIID(iid, IID_IApplicationAssociationRegistrationUI) && (context & CLSCTX_INPROC_SERVER))
        return Give(associationUi, object);
    return realCoCreateInstance(id, outer, context, iid, object);
}

} // namespace

DefaultAppsSeam::DefaultAppsSeam(Version systemVersion, int boxAnswer, bool withDesktopShell)
{
    version = systemVersion;
    answer = boxAnswer;
    desktopShell = withDesktopShell;
    boxes.clear();
    opened.clear();
    for (StandIn* standIn : standIns)
        standIn->references = 0;
    SetMethods();
    WrapImport("kernel32.dll", "GetVersionExW", realGetVersionEx, AnswerVersion);
    WrapImport("user32.dll", "MessageBoxW", realMessageBox, RecordBox);
    WrapImport("ole32.dll", "CoCreateInstance", realCoCreateInstance, CreateStandIn);
}

DefaultAppsSeam::~DefaultAppsSeam()
{
    ReplaceImport("kernel32.dll", "GetVersionExW", reinterpret_cast<void*>(realGetVersionEx));
    ReplaceImport("user32.dll", "MessageBoxW", reinterpret_cast<void*>(realMessageBox));
    ReplaceImport("ole32.dll", "CoCreateInstance", reinterpret_cast<void*>(realCoCreateInstance));
}

bool DefaultAppsSeam::IsPatched() const
{
    return realGetVersionEx && realMessageBox && realCoCreateInstance;
}

const std::vector<DefaultAppsSeam::Box>& DefaultAppsSeam::Boxes()
{
    return boxes;
}

const std::vector<std::wstring>& DefaultAppsSeam::Opened()
{
    return opened;
}

int DefaultAppsSeam::HeldReferences()
{
    int held = 0;
    for (const StandIn* standIn : standIns)
        held += standIn->references;
    return held;
}
