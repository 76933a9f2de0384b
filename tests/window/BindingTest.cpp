// Binding window objects to windows: subclassing, creating through a class
// whose procedure is WindowProcEntry, the waiting table and its sequence
// numbers, detaching, the temporary objects for handles, and the small
// window services of ZWnd.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ProcessState.h"
#include "TestPrinters.h"
#include "WindowTestSupport.h"
#include "ZDC.h"
#include "ZMenu.h"
#include "window/WindowClass.h"
#include "window/ZWnd.h"

namespace {

// Shows the saved procedure and can refuse subclassing.
class Exposed : public ZWnd {
public:
    bool allowSubclass = true;
    int windowProcCalls = 0;
    WNDPROC Previous() const { return prevWndProc; }
    bool PreSubclass() override { return allowSubclass; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        ++windowProcCalls;
        return ZWnd::WindowProc(message, wParam, lParam);
    }
};

LONG_PTR ProcedureOf(HWND window)
{
    return GetWindowLongPtrW(window, GWLP_WNDPROC);
}

const LONG_PTR entry = reinterpret_cast<LONG_PTR>(ZWnd::WindowProcEntry);

// True when one of the table's entries names object.
template <typename Table>
bool Names(const Table& table, const ZWnd* object)
{
    for (const auto& entry : table) {
        if (entry.value == object)
            return true;
    }
    return false;
}

bool IsWaiting(const ZWnd* object)
{
    return Names(ProcessTables().waitingWindows, object);
}

TEST(BindingTest, WindowNeitherBoundNorAwaitedGetsDefWindowProc)
{
    ASSERT_TRUE(ProcessTables().waitingWindows.Empty());
    // A window of the class made past CreateEx: nothing waits for it.
    ScopedWindow unbound(CreateWindowExW(0, BoundClassName(), L"unbound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(nullptr, unbound.Get());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(unbound.Get()));
    EXPECT_EQ(7, SendMessageW(unbound.Get(), WM_GETTEXTLENGTH, 0, 0));

    ScopedWindow target(CreateTarget());
    EXPECT_EQ(DefWindowProcW(target.Get(), WM_GETTEXTLENGTH, 0, 0),
              ZWnd::WindowProcEntry(target.Get(), WM_GETTEXTLENGTH, 0, 0));
    EXPECT_EQ(DefWindowProcW(target.Get(), WM_NCHITTEST, 0, MAKELPARAM(20, 20)),
              ZWnd::WindowProcEntry(target.Get(), WM_NCHITTEST, 0, MAKELPARAM(20, 20)));
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(target.Get()));
}

TEST(BindingTest, SubclassThenUnsubclassPutsBackTheVeryProcedure)
{
    ScopedWindow window(CreateTarget());
    const LONG_PTR before = ProcedureOf(window.Get());
    Exposed object;
    ASSERT_TRUE(object.Attach(window.Get()));
    const int sequence = windowSequence;
    TargetRecording recording;

    ASSERT_TRUE(object.Subclass());

    EXPECT_EQ(entry, ProcedureOf(window.Get()));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(object.Previous()), before);
    EXPECT_EQ(&object, ZWnd::LookupWindow(window.Get()));
    EXPECT_FALSE(IsWaiting(&object));
    EXPECT_EQ((sequence + 1) % 0xFFFFFF, windowSequence);
    // Binding dispatches WM_NULL, which default processing hands on.
    EXPECT_EQ(1, object.windowProcCalls);
    EXPECT_EQ(1, recording.Count(WM_NULL)) << recording.Dump();

    EXPECT_TRUE(object.Subclass()) << "a second Subclass changes nothing";
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(object.Previous()), before);
    EXPECT_EQ(entry, ProcedureOf(window.Get()));

    EXPECT_EQ(window.Get(), object.Unsubclass());
    EXPECT_EQ(before, ProcedureOf(window.Get()));
    EXPECT_EQ(nullptr, object.Previous());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window.Get()));
    EXPECT_EQ(window.Get(), object.GetHandle()) << "the handle stays";
    EXPECT_EQ(nullptr, object.Unsubclass()) << "nothing left to undo";

    const int calls = object.windowProcCalls;
    SendMessageW(window.Get(), WM_COMMAND, 1, 0);
    EXPECT_EQ(calls, object.windowProcCalls);
}

TEST(BindingTest, SubclassRefusesAndChangesNothing)
{
    ScopedWindow window(CreateTarget());
    ScopedWindow bound(CreateTarget());
    ZWnd owner;
    ASSERT_TRUE(owner.Attach(bound.Get()));
    ASSERT_TRUE(owner.Subclass());
    HWND gone = CreateTarget();
    DestroyWindow(gone);

    struct Case {
        const char* name;
        HWND window;
        bool allowSubclass;
    };
    const Case cases[] = {
        {"no window", nullptr, true},
        {"destroyed window", gone, true},
        {"PreSubclass refuses", window.Get(), false},
        // Saving WindowProcEntry as the previous procedure would loop for ever.
        {"window bound to another object", bound.Get(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exposed object;
        object.allowSubclass = c.allowSubclass;
        // Attach refuses what is not a window; the object keeps the value for the case.
        if (!object.Attach(c.window))
            object.ZHandle<HWND>::Attach(c.window);
        const LONG_PTR before = c.window ? ProcedureOf(c.window) : 0;
        const ZWnd* boundBefore = ZWnd::LookupWindow(c.window);

        EXPECT_FALSE(object.Subclass());

        EXPECT_EQ(nullptr, object.Previous());
        EXPECT_FALSE(IsWaiting(&object));
        EXPECT_EQ(boundBefore, ZWnd::LookupWindow(c.window));
        if (c.window) {
            EXPECT_EQ(before, ProcedureOf(c.window));
        }
        EXPECT_EQ(0, object.windowProcCalls);
    }
    owner.Detach();
}

TEST(BindingTest, CreateExBindsOnTheFirstMessage)
{
    EXPECT_TRUE(RegisterWindowClass(BoundClassName())) << "registering again is harmless";
    Exposed object;
    const int sequence = windowSequence;

    ASSERT_TRUE(object.CreateEx(BoundClassName(), L"created", WS_POPUP, 0, 5, 6, 70, 80, nullptr, nullptr, nullptr));
    ScopedWindow window(object.GetHandle());

    ASSERT_TRUE(IsWindow(object.GetHandle()));
    EXPECT_EQ(&object, ZWnd::LookupWindow(object.GetHandle()));
    EXPECT_EQ(nullptr, object.Previous());
    EXPECT_EQ((sequence + 1) % 0xFFFFFF, windowSequence);
    EXPECT_FALSE(IsWaiting(&object));
    EXPECT_EQ(ZString(L"created"), object.GetText());
    RECT rect = {};
    GetWindowRect(object.GetHandle(), &rect);
    EXPECT_EQ(5, rect.left);
    EXPECT_EQ(6, rect.top);
    EXPECT_EQ(70, rect.right - rect.left);
    EXPECT_EQ(80, rect.bottom - rect.top);
    // Default processing of a window bound through its class is DefWindowProcW's.
    EXPECT_EQ(7, SendMessageW(object.GetHandle(), WM_GETTEXTLENGTH, 0, 0));
    EXPECT_TRUE(object.Subclass()) << "already bound: nothing to do";
    EXPECT_EQ(nullptr, object.Previous());
    EXPECT_EQ(7, SendMessageW(object.GetHandle(), WM_GETTEXTLENGTH, 0, 0));
}

TEST(BindingTest, RegisterWindowClassRefusesANameTakenByAnotherProcedure)
{
    ScopedWindow target(CreateTarget());
    EXPECT_FALSE(RegisterWindowClass(L"WindowTestTarget"));
    EXPECT_TRUE(RegisterWindowClass(L"WindowTestSecondClass"));
    ZWnd object;
    EXPECT_TRUE(object.CreateEx(L"WindowTestSecondClass", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    ScopedWindow window(object.GetHandle());
    EXPECT_EQ(&object, ZWnd::LookupWindow(window.Get()));
}

TEST(BindingTest, CreateExFailsForAnUnknownClass)
{
    ZWnd object;
    EXPECT_FALSE(object.CreateEx(L"WindowTestNoSuchClass", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, object.GetHandle());
}

// Throws from its handling of one message.
class ThrowsOn : public ZWnd {
public:
    explicit ThrowsOn(UINT message) : message(message) {}
    LRESULT WindowProc(UINT received, WPARAM wParam, LPARAM lParam) override
    {
        if (received == message)
            throw 7;
        return ZWnd::WindowProc(received, wParam, lParam);
    }

private:
    const UINT message;
};

// A handler of the window being made throws while CreateWindowExW runs:
// CreateEx answers false, nothing escapes, and no window is left, bound or
// not. The exception never crosses the system's frames, which a 32-bit
// build's unwinder could not pass.
TEST(BindingTest, HandlerThatThrowsWhileTheWindowIsMadeMakesCreateExFail)
{
    const struct {
        const char* name;
        UINT message;
        DWORD style;
    } cases[] = {
        {"WM_NCCREATE", WM_NCCREATE, WS_POPUP},
        {"WM_NCCALCSIZE", WM_NCCALCSIZE, WS_POPUP},
        {"WM_CREATE", WM_CREATE, WS_POPUP},
        // After WM_CREATE: the window exists when the handler throws.
        {"WM_SHOWWINDOW", WM_SHOWWINDOW, WS_POPUP | WS_VISIBLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowsOn object(c.message);
        bool created = true;
        EXPECT_NO_THROW(created = object.CreateEx(BoundClassName(), L"thrower", c.style, 0, 0, 0, 50, 50, nullptr,
                                                  nullptr, nullptr));
        EXPECT_FALSE(created);
        const HWND left = FindWindowW(BoundClassName(), L"thrower");
        EXPECT_EQ(nullptr, left);
        if (left)
            DestroyWindow(left);
        EXPECT_FALSE(Names(ProcessTables().windowMap, &object)) << "bound";
    }
    // The next window is made and bound as ever.
    Exposed object;
    ASSERT_TRUE(object.CreateEx(BoundClassName(), L"after", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    ScopedWindow window(object.GetHandle());
    EXPECT_EQ(&object, ZWnd::LookupWindow(window.Get()));
}

// A class that does not use WindowProcEntry: the window is made, the object
// keeps waiting, and the next registration takes its place.
TEST(BindingTest, SecondRegistrationReplacesTheWaitingObject)
{
    Exposed first;
    ASSERT_TRUE(first.CreateEx(L"STATIC", L"foreign", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, first.GetHandle());
    ZWnd* const* waiting = ProcessTables().waitingWindows.Find(windowSequence);
    ASSERT_NE(nullptr, waiting);
    EXPECT_EQ(&first, *waiting);

    ScopedWindow window(CreateTarget());
    Exposed second;
    ASSERT_TRUE(second.Attach(window.Get()));
    ASSERT_TRUE(second.Subclass());

    EXPECT_EQ(&second, ZWnd::LookupWindow(window.Get()));
    EXPECT_EQ(nullptr, first.GetHandle());
    EXPECT_EQ(0, first.windowProcCalls);
    EXPECT_TRUE(ProcessTables().waitingWindows.Empty());
    second.Detach();
}

TEST(BindingTest, DestroyedObjectNoLongerWaits)
{
    {
        ZWnd waiting;
        ASSERT_TRUE(waiting.CreateEx(L"STATIC", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
        ASSERT_TRUE(IsWaiting(&waiting));
    }
    EXPECT_TRUE(ProcessTables().waitingWindows.Empty());
    // The next unbound window of the class binds nothing.
    ScopedWindow unbound(CreateWindowExW(0, BoundClassName(), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(unbound.Get()));
}

TEST(BindingTest, WindowSequenceWrapsAfter16777214)
{
    struct Case {
        int before;
        int after;
    };
    const Case cases[] = {{0, 1}, {41, 42}, {0xFFFFFD, 0xFFFFFE}, {0xFFFFFE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        windowSequence = c.before;
        ScopedWindow window(CreateTarget());
        ZWnd object;
        ASSERT_TRUE(object.Attach(window.Get()));
        ASSERT_TRUE(object.Subclass());
        EXPECT_EQ(&object, ZWnd::LookupWindow(window.Get()));
        EXPECT_EQ(c.after, windowSequence);
        object.Detach();
    }
    windowSequence = 0;
}

TEST(BindingTest, DetachOfASubclassedWindowRestoresItsProcedure)
{
    ScopedWindow window(CreateTarget());
    Exposed object;
    ASSERT_TRUE(object.Attach(window.Get()));
    ASSERT_TRUE(object.Subclass());

    EXPECT_EQ(window.Get(), object.Detach());

    EXPECT_EQ(nullptr, object.GetHandle());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window.Get()));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TargetProc()), ProcedureOf(window.Get()));
    const int calls = object.windowProcCalls;
    TargetRecording recording;
    EXPECT_EQ(TargetResult(WM_COMMAND), SendMessageW(window.Get(), WM_COMMAND, 1, 0));
    EXPECT_EQ(calls, object.windowProcCalls);
    EXPECT_EQ(nullptr, object.Detach()) << "an empty object gives nothing";
}

// Detach of a window bound through its class ends the binding too: the
// window is left with DefWindowProcW, which default processing gave it
// before, and its messages no longer bind whatever object waits.
TEST(BindingTest, DetachOfAClassBoundWindowLeavesItToDefWindowProc)
{
    Exposed object;
    ASSERT_TRUE(object.CreateEx(BoundClassName(), L"bound", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    ScopedWindow window(object.GetHandle());

    EXPECT_EQ(window.Get(), object.Detach());

    EXPECT_EQ(nullptr, object.GetHandle());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window.Get()));
    Exposed waiting;
    ASSERT_TRUE(waiting.CreateEx(L"STATIC", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    const int calls = object.windowProcCalls;
    EXPECT_EQ(5, SendMessageW(window.Get(), WM_GETTEXTLENGTH, 0, 0));
    EXPECT_EQ(calls, object.windowProcCalls);
    EXPECT_TRUE(IsWaiting(&waiting)) << "the detached window took the waiting object";
    EXPECT_EQ(nullptr, waiting.GetHandle());
    EXPECT_TRUE(DestroyWindow(window.Get()));
    EXPECT_EQ(0, waiting.windowProcCalls);
}

TEST(BindingTest, UnsubclassWithoutSubclassChangesNothing)
{
    ScopedWindow window(CreateTarget());
    ZWnd attached;
    ASSERT_TRUE(attached.Attach(window.Get()));
    const std::size_t bindings = ProcessTables().windowMap.Size();
    EXPECT_EQ(nullptr, attached.Unsubclass());
    EXPECT_EQ(bindings, ProcessTables().windowMap.Size());

    ZWnd created;
    ASSERT_TRUE(created.CreateEx(BoundClassName(), L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    ScopedWindow createdWindow(created.GetHandle());
    EXPECT_EQ(nullptr, created.Unsubclass());
    EXPECT_EQ(&created, ZWnd::LookupWindow(createdWindow.Get())) << "a class binding is no subclassing";
}

TEST(BindingTest, TemporaryObjectsForHandles)
{
    DeleteTemporaryObjects();
    std::vector<ZObject*>& temporaries = ProcessTables().temporaryObjects;
    ScopedWindow boundWindow(CreateTarget());
    ScopedWindow unboundWindow(CreateTarget());
    ZWnd bound;
    ASSERT_TRUE(bound.Attach(boundWindow.Get()));
    ASSERT_TRUE(bound.Subclass());

    EXPECT_EQ(nullptr, ZWnd::WindowFromHandle(nullptr));
    EXPECT_EQ(nullptr, ZWnd::MenuFromHandle(nullptr));
    EXPECT_EQ(nullptr, ZWnd::DCFromHandle(nullptr));
    EXPECT_EQ(&bound, ZWnd::WindowFromHandle(boundWindow.Get()));
    EXPECT_EQ(&bound, ZWnd::WindowFromHandle(boundWindow.Get()));
    EXPECT_TRUE(temporaries.empty()) << "none of these makes an object";

    ZWnd* first = ZWnd::WindowFromHandle(unboundWindow.Get());
    ZWnd* second = ZWnd::WindowFromHandle(unboundWindow.Get());
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(unboundWindow.Get(), first->GetHandle());
    EXPECT_EQ(unboundWindow.Get(), second->GetHandle());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(unboundWindow.Get()));
    EXPECT_EQ(nullptr, ProcessTables().windowMap.Find(unboundWindow.Get()));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TargetProc()), ProcedureOf(unboundWindow.Get())) << "never subclassed";

    ZWnd* notWindow = ZWnd::WindowFromHandle(NotAWindow());
    ASSERT_NE(nullptr, notWindow);
    EXPECT_EQ(nullptr, notWindow->GetHandle());

    HMENU menu = CreatePopupMenu();
    ZMenu* firstMenu = ZWnd::MenuFromHandle(menu);
    ZMenu* secondMenu = ZWnd::MenuFromHandle(menu);
    ASSERT_NE(nullptr, firstMenu);
    EXPECT_NE(firstMenu, secondMenu);
    EXPECT_EQ(menu, firstMenu->GetHandle());
    const HDC someDC = reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1D0));
    ZDC* dc = ZWnd::DCFromHandle(someDC);
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(someDC, dc->GetHandle());
    EXPECT_NE(dc, ZWnd::DCFromHandle(someDC));

    EXPECT_EQ(7u, temporaries.size());
    DeleteTemporaryObjects();
    EXPECT_TRUE(temporaries.empty());
    EXPECT_TRUE(IsMenu(menu)) << "deleting the wrapper leaves the menu";
    EXPECT_TRUE(IsWindow(unboundWindow.Get())) << "and the window";
    DestroyMenu(menu);
    bound.Detach();
}

// A window procedure call deletes the temporary objects made while it ran,
// and leaves those its caller made before, which the caller may still use.
TEST(BindingTest, TemporaryObjectsGoWhenTheWindowProcedureCallThatMadeThemReturns)
{
    class Maker : public ZWnd {
    public:
        std::size_t listedInside = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_APP) {
                WindowFromHandle(reinterpret_cast<HWND>(wParam));
                listedInside = ProcessTables().temporaryObjects.size();
                return 0;
            }
            return ZWnd::WindowProc(message, wParam, lParam);
        }
    };
    DeleteTemporaryObjects();
    std::vector<ZObject*>& temporaries = ProcessTables().temporaryObjects;
    ScopedWindow boundWindow(CreateTarget());
    ScopedWindow otherWindow(CreateTarget());
    Maker bound;
    ASSERT_TRUE(bound.Attach(boundWindow.Get()));
    ASSERT_TRUE(bound.Subclass());

    ZWnd* callers = ZWnd::WindowFromHandle(otherWindow.Get());
    SendMessageW(boundWindow.Get(), WM_APP, reinterpret_cast<WPARAM>(otherWindow.Get()), 0);

    EXPECT_EQ(2u, bound.listedInside) << "the caller's and the call's";
    ASSERT_EQ(1u, temporaries.size()) << "the call's is gone";
    EXPECT_EQ(callers, temporaries[0]) << "the caller's stays";
    EXPECT_EQ(otherWindow.Get(), callers->GetHandle());
    DeleteTemporaryObjects();
    bound.Detach();
}

TEST(BindingTest, DestroyReportsFailureAndForgetsTheHandleOnlyWhenStillBound)
{
    // DestroyWindow fails from another thread: the binding survives, so the object lets go of the handle.
    Exposed bound;
    ASSERT_TRUE(bound.CreateEx(BoundClassName(), L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    const HWND window = bound.GetHandle();
    bool destroyed = true;
    std::thread([&] { destroyed = bound.Destroy(); }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(nullptr, bound.GetHandle());
    EXPECT_EQ(&bound, ZWnd::LookupWindow(window));
    // The window's next message gives the handle back, and its end ends the binding.
    SendMessageW(window, WM_NULL, 0, 0);
    EXPECT_EQ(window, bound.GetHandle());
    EXPECT_TRUE(bound.Destroy());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window));

    // A window that went away before: not bound, so the handle stays.
    ZWnd attached;
    HWND gone = CreateTarget();
    ASSERT_TRUE(attached.Attach(gone));
    DestroyWindow(gone);
    EXPECT_FALSE(attached.Destroy());
    EXPECT_EQ(gone, attached.GetHandle());
}

TEST(BindingTest, AttachRefusesWhatIsNoWindow)
{
    ScopedWindow window(CreateTarget());
    ZWnd object;
    ASSERT_TRUE(object.Attach(window.Get()));
    EXPECT_FALSE(object.Attach(NotAWindow()));
    EXPECT_FALSE(object.Attach(nullptr));
    EXPECT_EQ(window.Get(), object.GetHandle());
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window.Get())) << "Attach does not bind";
}

TEST(BindingTest, TextRoundTrip)
{
    ScopedWindow window(CreateTarget());
    ZWnd object;
    ASSERT_TRUE(object.Attach(window.Get()));
    const std::wstring texts[] = {L"", L"abc", L"\u95a2\u9023\u4ed8\u3051", std::wstring(1000, L'x') + L"end"};
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(Utf8(text));
        EXPECT_TRUE(object.SetText(text.c_str()));
        EXPECT_EQ(ZString(text.c_str()), object.GetText());
    }
    ZWnd empty;
    EXPECT_EQ(ZString(L""), empty.GetText());
}

TEST(BindingTest, ClientRectAndFillParent)
{
    ScopedWindow parentWindow(CreateTarget());
    ASSERT_TRUE(SetWindowPos(parentWindow.Get(), nullptr, 40, 50, 300, 200, SWP_NOZORDER));
    const HWND child = CreateTarget(WS_CHILD, parentWindow.Get(), 3);
    ASSERT_NE(nullptr, child);
    ZWnd object;
    ASSERT_TRUE(object.Attach(child));

    object.FillParent();

    RECT parentClient = {};
    ::GetClientRect(parentWindow.Get(), &parentClient);
    RECT placed = {};
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, parentWindow.Get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(parentClient.left, placed.left);
    EXPECT_EQ(parentClient.top, placed.top);
    EXPECT_EQ(parentClient.right, placed.right);
    EXPECT_EQ(parentClient.bottom, placed.bottom);
    const RECT client = object.GetClientRect();
    EXPECT_EQ(parentClient.right, client.right);
    EXPECT_EQ(parentClient.bottom, client.bottom);

    // Without a parent nothing moves.
    ScopedWindow topLevel(CreateTarget());
    ZWnd alone;
    ASSERT_TRUE(alone.Attach(topLevel.Get()));
    RECT before = {};
    GetWindowRect(topLevel.Get(), &before);
    alone.FillParent();
    RECT after = {};
    GetWindowRect(topLevel.Get(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    DeleteTemporaryObjects();
}

TEST(BindingTest, CloseAsksTheWindowToCloseThroughItsSystemMenu)
{
    class SysCommandProbe : public ZWnd {
    public:
        WPARAM command = 0;
        void OnSysCommand(WPARAM received, int x, int y) override
        {
            command = received;
            ZWnd::OnSysCommand(received, x, y);
        }
    };
    SysCommandProbe object;
    ASSERT_TRUE(
        object.CreateEx(BoundClassName(), L"", WS_POPUP | WS_SYSMENU, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    const HWND window = object.GetHandle();
    EXPECT_TRUE(object.Close());
    EXPECT_EQ(static_cast<WPARAM>(SC_CLOSE), object.command);
    EXPECT_FALSE(IsWindow(window)) << "DefWindowProcW closes and destroys the window";
}

} // namespace
