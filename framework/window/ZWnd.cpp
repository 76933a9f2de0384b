// Window objects: binding to window handles, the window procedure's entry,
// default processing and the temporary objects for handles in messages.
#include "ZWnd.h"

#include <exception>
#include <memory>

#include "../ProcessState.h"
#include "../ZDC.h"
#include "../ZMenu.h"
#include "CallbackFaultGuard.h"

int windowSequence = 0;

namespace {

const int windowSequenceEnd = 0xFFFFFF;

// A CreateEx whose CreateWindowExW is running. An exception that a handler of
// the window being made throws must not unwind through the system's frames
// between the handler and CreateEx: a 32-bit build's unwinder (DWARF tables)
// cannot pass them and ends the program. WindowProcEntry catches it there
// instead and makes the creation fail. Runs nest through their frames when a
// handler creates another window.
struct CreationRun {
    explicit CreationRun(const ZWnd* window) : window(window), outer(innermost) { innermost = this; }
    ~CreationRun() { innermost = outer; }
    CreationRun(const CreationRun&) = delete;
    CreationRun& operator=(const CreationRun&) = delete;

    const ZWnd* const window;
    bool threw = false;
    CreationRun* const outer;

    static CreationRun* innermost;
};

CreationRun* CreationRun::innermost = nullptr;

// One call of the window procedure: the temporary objects made while it ran
// go when it returns. Nothing that called it can hold one of them, and the
// system's modal loops (DialogBox, MessageBox, menus, moving a window)
// dispatch without ever returning to ZApplication::Run, where the objects
// made outside a window procedure go: a dialog's whole life may be one such
// loop, and each mouse move over a control makes an object (WM_SETCURSOR).
// Those made before the call, by a caller that may still use them, stay.
class TemporaryObjectScope {
public:
    TemporaryObjectScope() : kept(ProcessTables().temporaryObjects.size()) {}
    ~TemporaryObjectScope() { DeleteTemporaryObjects(kept); }
    TemporaryObjectScope(const TemporaryObjectScope&) = delete;
    TemporaryObjectScope& operator=(const TemporaryObjectScope&) = delete;

private:
    const std::size_t kept;
};

} // namespace

ZWnd::~ZWnd()
{
    // A waiting entry naming a dead object would be bound to the next
    // window of a WindowProcEntry class that is not yet bound.
    if (ProcessTablesAlive())
        ForgetWaiting(this);
}

bool ZWnd::Attach(HWND h)
{
    if (!IsWindow(h))
        return false;
    handleRef = h;
    return true;
}

HWND ZWnd::Detach()
{
    Unsubclass();
    if (IsBound()) {
        // Bound through the class procedure: nothing to put back, so the
        // window gets the processing it had by default. Left on
        // WindowProcEntry, its next message would bind whatever object
        // waits at that moment.
        SetWindowLongPtrW(handleRef, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
        RemoveBinding(handleRef);
    }
    const HWND detached = handleRef;
    handleRef = nullptr;
    return detached;
}

bool ZWnd::Close()
{
    SendMessageW(handleRef, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

bool ZWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, DWORD exStyle, int x, int y, int width,
                  int height, HWND parent, HMENU menu, LPVOID param)
{
    return CreateEx(className, windowName, style, exStyle, x, y, width, height, parent, menu, param);
}

bool ZWnd::CreateEx(LPCWSTR className, LPCWSTR windowName, DWORD style, DWORD exStyle, int x, int y, int width,
                    int height, HWND parent, HMENU menu, LPVOID param)
{
    ProcessTables().waitingWindows.Set(windowSequence, this);
    CreationRun creation(this);
    try {
        const HWND window = CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                            GetInstanceHandle(), param);
        if (!creation.threw)
            return window != nullptr;
        // A window whose handler threw after WM_CREATE is not left half made.
        if (window)
            DestroyWindow(window);
        return false;
    } catch (...) {
        return false;
    }
}

bool ZWnd::Destroy()
{
    const HWND window = handleRef;
    const bool destroyed = DestroyWindow(window) != FALSE;
    // Unbound now means WM_NCDESTROY ran, and OnFinalDestroy may have
    // deleted this object: only a binding that survived lets us touch it.
    if (LookupWindow(window) == this)
        handleRef = nullptr;
    return destroyed;
}

bool ZWnd::Subclass()
{
    if (!handleRef || !IsWindow(handleRef))
        return false;
    if (prevWndProc)
        return true;
    // A window already bound needs no second entry: for this object it is
    // bound through its class, and saving WindowProcEntry as the previous
    // procedure would make default processing call itself for ever.
    if (ZWnd* bound = LookupWindow(handleRef))
        return bound == this;
    if (!PreSubclass())
        return false;
    ProcessTables().waitingWindows.Set(windowSequence, this);
    prevWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handleRef, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcEntry)));
    WindowProcEntry(handleRef, WM_NULL, 0, 0);
    return true;
}

HWND ZWnd::Unsubclass()
{
    if (!prevWndProc)
        return nullptr;
    SetWindowLongPtrW(handleRef, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prevWndProc));
    prevWndProc = nullptr;
    RemoveBinding(handleRef);
    return handleRef;
}

bool ZWnd::SetText(const wchar_t* text)
{
    return SetWindowTextW(handleRef, text) != FALSE;
}

ZString ZWnd::GetText()
{
    const int length = GetWindowTextLengthW(handleRef);
    std::unique_ptr<wchar_t[]> text(new wchar_t[static_cast<size_t>(length) + 1]());
    GetWindowTextW(handleRef, text.get(), length + 1);
    return ZString(text.get());
}

RECT ZWnd::GetClientRect()
{
    RECT rect = {};
    ::GetClientRect(handleRef, &rect);
    return rect;
}

void ZWnd::FillParent()
{
    ZWnd* parent = WindowFromHandle(GetParent(handleRef));
    if (!parent)
        return;
    const RECT area = parent->GetClientRect();
    MoveWindow(area, true);
}

LRESULT ZWnd::DefaultProc()
{
    if (prevWndProc)
        return CallWindowProcW(prevWndProc, handleRef, defMessage, defWParam, defLParam);
    return CallDefaultWindowProc(defMessage, defWParam, defLParam);
}

LRESULT ZWnd::CallDefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(handleRef, message, wParam, lParam);
}

bool ZWnd::OnIdle()
{
    return false;
}

bool ZWnd::PreSubclass()
{
    return true;
}

LRESULT CALLBACK ZWnd::WindowProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TemporaryObjectScope temporaries;
    const CallbackFaultGuard faultsEndHere;
    try {
        return EnterWindowProc(window, message, wParam, lParam);
    } catch (...) {
        // Never into the system's frames, which a 32-bit build's unwinder
        // cannot pass and which 64-bit Windows may make swallow it: the
        // program ends as for an exception that nothing catches.
        CreationRun* creation = CreationRun::innermost;
        if (!creation || LookupWindow(window) != creation->window)
            std::terminate();
        // Thrown while the window is being made: CreateEx answers false.
        // The results that make CreateWindowExW give up.
        creation->threw = true;
        return message == WM_CREATE ? -1 : 0;
    }
}

LRESULT ZWnd::EnterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ZWnd* object = LookupWindow(window);
    if (!object) {
        ZProcessTables& tables = ProcessTables();
        ZWnd* const* waiting = tables.waitingWindows.Find(windowSequence);
        if (!waiting)
            return DefWindowProcW(window, message, wParam, lParam);
        object = *waiting;
        tables.waitingWindows.Erase(windowSequence);
        tables.windowMap.Set(window, object);
        if (++windowSequence == windowSequenceEnd)
            windowSequence = 0;
    }
    // Also for a bound object: a Destroy that failed from another thread
    // leaves it without its handle while the window and the binding live on,
    // and the dispatcher finds the binding through the handle.
    object->handleRef = window;
    object->defMessage = message;
    object->defWParam = wParam;
    object->defLParam = lParam;
    return object->WindowProc(message, wParam, lParam);
}

ZWnd* ZWnd::LookupWindow(HWND window)
{
    if (!window)
        return nullptr;
    ZWnd* const* found = ProcessTables().windowMap.Find(window);
    return found ? *found : nullptr;
}

ZWnd* ZWnd::WindowFromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (ZWnd* bound = LookupWindow(window))
        return bound;
    ZWnd* temporary = new ZWnd;
    // Not a window: the temporary is handed out with a null handle all the same.
    temporary->Attach(window);
    AddTemporaryObject(temporary);
    return temporary;
}

ZMenu* ZWnd::MenuFromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    ZMenu* temporary = new ZMenu;
    temporary->Attach(menu);
    AddTemporaryObject(temporary);
    return temporary;
}

ZDC* ZWnd::DCFromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    ZDC* temporary = new ZDC;
    temporary->Attach(dc);
    AddTemporaryObject(temporary);
    return temporary;
}

void ZWnd::ForgetWaiting(ZWnd* window)
{
    ProcessTables().waitingWindows.EraseValue(window);
}

bool ZWnd::IsBound() const
{
    return handleRef && LookupWindow(handleRef) == this;
}

void ZWnd::RemoveBinding(HWND window)
{
    ZTable<HWND, ZWnd*>& windowMap = ProcessTables().windowMap;
    ZWnd* const* found = windowMap.Find(window);
    // Another object's entry for the same handle is not ours to end.
    if (found && *found == this)
        windowMap.Erase(window);
}
