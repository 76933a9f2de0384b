// The messages the dispatcher treats specially (creation, closing,
// destruction and the end of the binding, notifications, the wheel, item
// messages), re-entrant dispatch, and handlers that end their own window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessState.h"
#include "RecordingWindow.h"
#include "TestPrinters.h"
#include "WindowTestSupport.h"
#include "ZApplication.h"
#include "ZDC.h"
#include "window/ZWinControl.h"
#include "window/ZWnd.h"

namespace {

const LPARAM xy = static_cast<LPARAM>(static_cast<DWORD>(MAKELPARAM(0x0010, 0xFFFF)));

// Logs the steps of a window's life around the binding: the messages that
// reach DefaultProc, and what OnNcDestroy and OnFinalDestroy find.
class LifeProbe : public ZWnd {
public:
    bool agreeToCreate = true;
    bool agreeToClose = true;
    bool deleteOnFinalDestroy = false;
    std::vector<std::string>* log = &ownLog;

    LRESULT DefaultProc() override
    {
        log->push_back("DefaultProc " + Hex(defMessage));
        return ZWnd::DefaultProc();
    }
    bool OnCreate(CREATESTRUCTW*) override { return agreeToCreate; }
    bool CanClose() override { return agreeToClose; }
    // Keeps the flag raised: default processing must follow all the same.
    void OnClose() override { log->push_back("OnClose"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
    void OnNcDestroy() override
    {
        log->push_back(std::string("OnNcDestroy, bound ") + (LookupWindow(GetHandle()) == this ? "yes" : "no"));
    }
    void OnFinalDestroy() override
    {
        log->push_back(std::string("OnFinalDestroy, bound ") + (LookupWindow(GetHandle()) ? "yes" : "no"));
        if (deleteOnFinalDestroy)
            delete this;
    }

    std::string Log() const
    {
        std::string text;
        for (const std::string& line : *log)
            text += line + "; ";
        return text;
    }

private:
    std::vector<std::string> ownLog;
};

// Binds object to a new window: a subclassed one, or one made through a
// class whose procedure is WindowProcEntry.
testing::AssertionResult BindToNewWindow(ZWnd& object, bool subclassed)
{
    if (subclassed) {
        if (!object.Attach(CreateTarget()) || !object.Subclass())
            return testing::AssertionFailure() << "cannot subclass a new window";
    } else if (!object.CreateEx(BoundClassName(), L"probe", WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr)) {
        return testing::AssertionFailure() << "CreateEx failed";
    }
    return testing::AssertionSuccess();
}

TEST(DispatchTest, CreateAnswersZeroOrMinusOneWithoutDefaultProcessing)
{
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "OnCreate agrees" : "OnCreate refuses");
        LifeProbe object;
        object.agreeToCreate = agree;
        EXPECT_EQ(agree,
                  object.CreateEx(BoundClassName(), L"probe", WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr));
        ScopedWindow window(object.GetHandle());
        const std::string log = object.Log();
        EXPECT_EQ(std::string::npos, log.find("DefaultProc " + Hex(WM_CREATE))) << log;
        if (agree) {
            ASSERT_TRUE(IsWindow(object.GetHandle()));
            EXPECT_EQ(&object, ZWnd::LookupWindow(object.GetHandle()));
            EXPECT_EQ(0, SendMessageW(object.GetHandle(), WM_CREATE, 0, 0));
        } else {
            // The window was made, answered -1 and went again.
            EXPECT_NE(nullptr, object.GetHandle());
            EXPECT_FALSE(IsWindow(object.GetHandle()));
            EXPECT_EQ(nullptr, ZWnd::LookupWindow(object.GetHandle()));
            EXPECT_NE(std::string::npos, log.find("OnFinalDestroy, bound no")) << log;
        }
    }
}

TEST(DispatchTest, CloseAsksCanCloseThenAlwaysPassesOn)
{
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "CanClose agrees" : "CanClose refuses");
        LifeProbe object;
        object.agreeToClose = agree;
        ASSERT_TRUE(object.CreateEx(BoundClassName(), L"probe", WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr));
        ScopedWindow window(object.GetHandle());
        object.log->clear();

        const LRESULT result = SendMessageW(object.GetHandle(), WM_CLOSE, 0, 0);

        EXPECT_EQ(0, result);
        const std::string log = object.Log();
        // DefWindowProcW destroys a window on WM_CLOSE.
        EXPECT_EQ(!agree, IsWindow(window.Get()) != FALSE) << log;
        EXPECT_EQ(agree, log.find("OnClose") != std::string::npos) << log;
        EXPECT_EQ(agree, log.find("DefaultProc " + Hex(WM_CLOSE)) != std::string::npos) << log;
    }
}

TEST(DispatchTest, DestroyOfTheMainWindowAloneEndsTheLoop)
{
    ZApplication* application = GetApplication();
    ASSERT_NE(nullptr, application);
    for (const bool isMain : {true, false}) {
        SCOPED_TRACE(isMain ? "main window" : "another window");
        LifeProbe mainObject;
        LifeProbe object;
        ASSERT_TRUE(
            mainObject.CreateEx(BoundClassName(), L"main", WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr));
        ScopedWindow mainWindow(mainObject.GetHandle());
        ASSERT_TRUE(object.CreateEx(BoundClassName(), L"other", WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr));
        // The window left standing goes before its object, which must not
        // die while bound.
        ScopedWindow window(object.GetHandle());
        application->SetMainWindow(&mainObject);

        EXPECT_TRUE((isMain ? mainObject : object).Destroy());

        application->SetMainWindow(nullptr);
        MSG quit = {};
        const bool posted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(isMain, posted);
        if (posted) {
            EXPECT_EQ(0u, quit.wParam);
        }
        const std::string log = (isMain ? mainObject : object).Log();
        EXPECT_NE(std::string::npos, log.find("OnDestroy; DefaultProc " + Hex(WM_DESTROY))) << log;
        if (!isMain)
            DestroyWindow(mainObject.GetHandle());
    }
}

// The end of the binding, for a window bound through its class and for a
// subclassed one: OnNcDestroy while bound, default processing while the
// saved procedure is still there, the help file released, OnFinalDestroy
// after the binding has ended, and the object left with the old handle.
TEST(DispatchTest, NcDestroyEndsTheBindingInOrder)
{
    for (const bool subclassed : {false, true}) {
        SCOPED_TRACE(subclassed ? "subclassed window" : "window bound through its class");
        HelpListener help;
        LifeProbe object;
        ASSERT_TRUE(BindToNewWindow(object, subclassed));
        const HWND window = object.GetHandle();
        object.log->clear();
        TargetRecording recording;

        EXPECT_TRUE(object.Destroy());

        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(window, object.GetHandle()) << "the handle keeps its old value";
        EXPECT_EQ(nullptr, ZWnd::LookupWindow(window));
        const std::string log = object.Log();
        EXPECT_NE(std::string::npos,
                  log.find("OnNcDestroy, bound yes; DefaultProc " + Hex(WM_NCDESTROY) + "; OnFinalDestroy, bound no"))
            << log;
        // The saved procedure sees the window's last message.
        EXPECT_EQ(subclassed ? 1 : 0, recording.Count(WM_NCDESTROY)) << recording.Dump();

        if (!RunningOnWine())
            continue;
        ASSERT_TRUE(help.IsListening());
        bool released = false;
        for (const HelpRequest& request : help.Requests()) {
            if (request.window == window && request.command == HELP_QUIT) {
                released = true;
                EXPECT_EQ(0, request.data);
                EXPECT_EQ(Utf8(GetApplication()->GetHelpFile().c_str()), request.file);
            }
        }
        EXPECT_TRUE(released) << "WinHelpW(HELP_QUIT) for the destroyed window";
    }
}

TEST(DispatchTest, NcDestroyReturnsWhatDefaultProcessingReturned)
{
    ScopedWindow window(CreateTarget());
    LifeProbe object;
    ASSERT_TRUE(object.Attach(window.Get()));
    ASSERT_TRUE(object.Subclass());
    TargetRecording recording;

    EXPECT_EQ(TargetResult(WM_NCDESTROY), ZWnd::WindowProcEntry(window.Get(), WM_NCDESTROY, 0, 0));

    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window.Get()));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TargetProc()), GetWindowLongPtrW(window.Get(), GWLP_WNDPROC))
        << "the window's own procedure is back";
}

TEST(DispatchTest, ObjectMayDeleteItselfInOnFinalDestroy)
{
    for (const bool subclassed : {false, true}) {
        SCOPED_TRACE(subclassed ? "subclassed window" : "window bound through its class");
        std::vector<std::string> log;
        LifeProbe* object = new LifeProbe;
        object->log = &log;
        object->deleteOnFinalDestroy = true;
        ASSERT_TRUE(BindToNewWindow(*object, subclassed));
        const HWND window = object->GetHandle();

        EXPECT_TRUE(object->Destroy());

        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(nullptr, ZWnd::LookupWindow(window));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ("OnFinalDestroy, bound no", log.back());
    }
}

// An object that ends its binding itself in OnNcDestroy still releases the
// help file and still gets OnFinalDestroy, where it may delete itself; the
// procedure the window has again still sees the window's last message.
TEST(DispatchTest, BindingEndedInOnNcDestroyStillReachesOnFinalDestroy)
{
    class Unbinding : public LifeProbe {
    public:
        bool detach = false;
        void OnNcDestroy() override
        {
            LifeProbe::OnNcDestroy();
            if (detach)
                Detach();
            else
                Unsubclass();
        }
    };
    const struct {
        const char* name;
        bool subclassed;
        bool detach;
    } cases[] = {
        {"subclassed, Unsubclass", true, false},
        {"subclassed, Detach", true, true},
        {"bound through its class, Detach", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelpListener help;
        std::vector<std::string> log;
        Unbinding* object = new Unbinding;
        object->log = &log;
        object->deleteOnFinalDestroy = true;
        object->detach = c.detach;
        ASSERT_TRUE(BindToNewWindow(*object, c.subclassed));
        const HWND window = object->GetHandle();
        TargetRecording recording;

        EXPECT_TRUE(DestroyWindow(window));

        EXPECT_EQ(nullptr, ZWnd::LookupWindow(window));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ("OnFinalDestroy, bound no", log.back()) << "the object was neither told nor deleted";
        EXPECT_EQ(c.subclassed ? 1 : 0, recording.Count(WM_NCDESTROY)) << recording.Dump();

        if (!RunningOnWine())
            continue;
        ASSERT_TRUE(help.IsListening());
        bool released = false;
        for (const HelpRequest& request : help.Requests())
            released = released || (request.window == window && request.command == HELP_QUIT);
        EXPECT_TRUE(released) << "WinHelpW(HELP_QUIT) for the destroyed window";
    }
}

// A notification answers with the handler's value when it says so; when it
// does not, default processing follows even without the base handler.
TEST(DispatchTest, NotifyIsDecidedByTheHandlersAnswer)
{
    class Notified : public ZWnd {
    public:
        bool answer = false;
        bool OnNotify(WPARAM, NMHDR*, LRESULT* result) override
        {
            if (answer)
                *result = 5;
            return answer;
        }
    };
    ScopedWindow window(CreateTarget());
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "answers 5" : "answers false without the base");
        Notified object;
        object.answer = answer;
        ASSERT_TRUE(object.Attach(window.Get()));
        ASSERT_TRUE(object.Subclass());
        TargetRecording recording;
        NMHDR header = {window.Get(), 3, static_cast<UINT>(-2)}; // NM_CLICK

        const LRESULT result = SendMessageW(window.Get(), WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&header));

        EXPECT_EQ(answer ? 5 : TargetResult(WM_NOTIFY), result);
        EXPECT_EQ(answer ? 0 : 1, recording.Count(WM_NOTIFY));
        object.Detach();
    }
}

// The wheel message that the Windows 95 family registers is dispatched as
// WM_MOUSEWHEEL, and default processing passes WM_MOUSEWHEEL on.
TEST(DispatchTest, RegisteredWheelMessageBecomesMouseWheel)
{
    class WheelWindow : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        std::vector<UINT> seen;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            seen.push_back(message);
            return RecordingWindow::WindowProc(message, wParam, lParam);
        }
    };
    const UINT savedWheelMessage = wheelMessage;
    const UINT registered = RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
    ASSERT_NE(0u, registered);
    const WPARAM wheel = MAKEWPARAM(MK_SHIFT, 0xFF88);
    ScopedWindow window(CreateTarget());

    struct Case {
        UINT translated; // wheelMessage while the case runs
        HandlerMode mode;
        LRESULT result;
        int passedOn; // WM_MOUSEWHEEL messages at the window's own procedure
    };
    const Case cases[] = {
        {registered, HandlerMode::Base, TargetResult(WM_MOUSEWHEEL), 1},
        {registered, HandlerMode::Keep, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == HandlerMode::Base ? "default handler" : "handler answering true");
        WheelWindow object(c.mode);
        ASSERT_TRUE(object.Attach(window.Get()));
        ASSERT_TRUE(object.Subclass());
        object.seen.clear();
        wheelMessage = c.translated;
        TargetRecording recording;

        const LRESULT result = SendMessageW(window.Get(), registered, wheel, xy);

        wheelMessage = savedWheelMessage;
        EXPECT_EQ(c.result, result);
        EXPECT_EQ("OnMouseWheel(4,-120,16,-1)", object.Calls());
        EXPECT_EQ((std::vector<UINT>{registered, WM_MOUSEWHEEL}), object.seen) << "an override sees both";
        EXPECT_EQ(c.passedOn, recording.Count(WM_MOUSEWHEEL)) << recording.Dump();
        EXPECT_EQ(0, recording.Count(registered)) << recording.Dump();
        for (const Received& received : recording.Log()) {
            EXPECT_EQ(wheel, received.wParam);
            EXPECT_EQ(xy, received.lParam);
        }
        object.Detach();
    }

    // Without a registered number, WM_NULL (0) is no wheel message.
    RecordingWindow object(HandlerMode::Keep);
    ASSERT_TRUE(object.Attach(window.Get()));
    ASSERT_TRUE(object.Subclass());
    wheelMessage = 0;
    TargetRecording recording;
    EXPECT_EQ(TargetResult(WM_NULL), SendMessageW(window.Get(), WM_NULL, wheel, xy));
    wheelMessage = savedWheelMessage;
    EXPECT_EQ("", object.Calls());
    object.Detach();
}

// Item messages reach a child control's object from the dispatcher when it
// is a ZWinControl, and from the parent's default handler when it asks for
// owner drawing; a ZWinControl that asks gets each item twice.
template <typename Base>
class ItemProbe : public Base {
public:
    bool wantsOwnerDraw = false;
    std::vector<std::string> calls;
    bool WantsOwnerDraw() override { return wantsOwnerDraw; }
    void DrawItem(DRAWITEMSTRUCT*, ZDC* dc) override
    {
        calls.push_back("DrawItem " + (dc ? Hex(reinterpret_cast<ULONG_PTR>(dc->GetHandle())) : std::string("null")));
    }
    void MeasureItem(MEASUREITEMSTRUCT*) override { calls.push_back("MeasureItem"); }
    void DeleteItem(DELETEITEMSTRUCT*) override { calls.push_back("DeleteItem"); }
};

TEST(DispatchTest, ItemMessagesReachTheControlsObject)
{
    enum class Control { WinControl, PlainWindow, None };
    struct Case {
        const char* name;
        Control control;
        bool wantsOwnerDraw;
        int calls;     // item calls each message brings to the control's object
        bool passedOn; // whether the parent's default processing follows
    };
    const Case cases[] = {
        {"ZWinControl", Control::WinControl, false, 1, true},
        {"ZWinControl asking for owner drawing", Control::WinControl, true, 2, false},
        {"ZWnd asking for owner drawing", Control::PlainWindow, true, 1, false},
        {"ZWnd", Control::PlainWindow, false, 0, true},
        {"control without object", Control::None, false, 0, true},
    };
    const int controlId = 7;
    const HDC fakeDC = reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1D0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWindow parentWindow(CreateTarget());
        const HWND child = CreateTarget(WS_CHILD, parentWindow.Get(), controlId);
        ASSERT_NE(nullptr, child);
        RecordingWindow parent(HandlerMode::Base);
        ASSERT_TRUE(parent.Attach(parentWindow.Get()));
        ASSERT_TRUE(parent.Subclass());
        ItemProbe<ZWinControl> winControl;
        ItemProbe<ZWnd> plainWindow;
        std::vector<std::string>* controlCalls = nullptr;
        if (c.control != Control::None) {
            ZWnd& control = c.control == Control::WinControl ? static_cast<ZWnd&>(winControl) : plainWindow;
            winControl.wantsOwnerDraw = plainWindow.wantsOwnerDraw = c.wantsOwnerDraw;
            ASSERT_TRUE(control.Attach(child));
            ASSERT_TRUE(control.Subclass());
            controlCalls = c.control == Control::WinControl ? &winControl.calls : &plainWindow.calls;
        }

        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_BUTTON;
        draw.CtlID = controlId;
        draw.hwndItem = child;
        draw.hDC = fakeDC;
        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_LISTBOX;
        measure.CtlID = controlId;
        DELETEITEMSTRUCT remove = {};
        remove.CtlType = ODT_LISTBOX;
        remove.CtlID = controlId;
        remove.hwndItem = child;
        struct Item {
            UINT message;
            LPARAM structure;
            const char* call;
        };
        const Item items[] = {
            {WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw), "DrawItem 0x1d0"},
            {WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure), "MeasureItem"},
            {WM_DELETEITEM, reinterpret_cast<LPARAM>(&remove), "DeleteItem"},
        };
        for (const Item& item : items) {
            SCOPED_TRACE(item.call);
            if (controlCalls)
                controlCalls->clear();
            TargetRecording recording;

            const LRESULT result = SendMessageW(parentWindow.Get(), item.message, controlId, item.structure);

            EXPECT_EQ(c.passedOn ? TargetResult(item.message) : 0, result);
            EXPECT_EQ(c.passedOn ? 1 : 0, recording.Count(item.message)) << recording.Dump();
            if (controlCalls) {
                EXPECT_EQ(std::vector<std::string>(static_cast<std::size_t>(c.calls), item.call), *controlCalls);
            }
        }
        if (c.control != Control::None)
            (c.control == Control::WinControl ? static_cast<ZWnd&>(winControl) : plainWindow).Detach();
        parent.Detach();
        DeleteTemporaryObjects();
    }
}

TEST(DispatchTest, ItemMessageWithoutStructureCallsNoHandler)
{
    ScopedWindow window(CreateTarget());
    RecordingWindow parent(HandlerMode::Keep);
    ASSERT_TRUE(parent.Attach(window.Get()));
    ASSERT_TRUE(parent.Subclass());
    for (const UINT message : {UINT(WM_DRAWITEM), UINT(WM_MEASUREITEM), UINT(WM_DELETEITEM)}) {
        SCOPED_TRACE(Hex(message));
        parent.calls.clear();
        TargetRecording recording;
        EXPECT_EQ(TargetResult(message), SendMessageW(window.Get(), message, 7, 0));
        EXPECT_EQ("", parent.Calls());
        EXPECT_EQ(1, recording.Count(message));
    }
    parent.Detach();
}

// WM_MEASUREITEM names its control only by the id in wParam; the structure's
// CtlID may say something else (the dialog manager does not check it) and
// must not decide which control's object measures the item.
TEST(DispatchTest, MeasureItemFindsTheControlByWParam)
{
    const int controlId = 7;
    const int strayId = 8;
    struct Case {
        const char* name;
        bool winControl; // the route through the dispatcher, else the parent's default handler
    };
    for (const Case c : {Case{"ZWinControl", true}, Case{"ZWnd asking for owner drawing", false}}) {
        SCOPED_TRACE(c.name);
        ScopedWindow parentWindow(CreateTarget());
        ZWnd parent;
        ASSERT_TRUE(parent.Attach(parentWindow.Get()));
        ASSERT_TRUE(parent.Subclass());
        ItemProbe<ZWinControl> winControls[2];
        ItemProbe<ZWnd> plainWindows[2];
        ZWnd* controls[2] = {};
        for (int i = 0; i < 2; ++i) {
            const HWND child = CreateTarget(WS_CHILD, parentWindow.Get(), i == 0 ? controlId : strayId);
            ASSERT_NE(nullptr, child);
            plainWindows[i].wantsOwnerDraw = true;
            controls[i] = c.winControl ? static_cast<ZWnd*>(&winControls[i]) : &plainWindows[i];
            ASSERT_TRUE(controls[i]->Attach(child));
            ASSERT_TRUE(controls[i]->Subclass());
        }

        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_LISTBOX;
        measure.CtlID = strayId;
        TargetRecording recording;
        EXPECT_EQ(c.winControl ? TargetResult(WM_MEASUREITEM) : 0,
                  SendMessageW(parentWindow.Get(), WM_MEASUREITEM, controlId, reinterpret_cast<LPARAM>(&measure)));

        const std::vector<std::string> measured = {"MeasureItem"};
        EXPECT_EQ(measured, c.winControl ? winControls[0].calls : plainWindows[0].calls) << "the control of wParam";
        EXPECT_TRUE((c.winControl ? winControls[1].calls : plainWindows[1].calls).empty()) << "the control of CtlID";
        for (ZWnd* control : controls)
            control->Detach();
        parent.Detach();
    }
}

// The default OnEraseBkgnd asks the virtual EraseBackground, so a class that
// overrides only EraseBackground decides the message.
TEST(DispatchTest, EraseBackgroundOverrideDecidesThroughTheDefaultOnEraseBkgnd)
{
    class Eraser : public ZWnd {
    public:
        bool callBase = false;
        std::vector<HDC> erased;
        bool EraseBackground(ZDC* dc) override
        {
            erased.push_back(dc ? dc->GetHandle() : nullptr);
            return callBase ? ZWnd::EraseBackground(dc) : true;
        }
    };
    struct Case {
        const char* name;
        bool callBase;
        LRESULT result;
        int passedOn;
    };
    const Case cases[] = {
        {"override erasing itself", false, 1, 0},
        {"override calling the base", true, TargetResult(WM_ERASEBKGND), 1},
    };
    const HDC fakeDC = reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1D0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWindow window(CreateTarget());
        Eraser object;
        object.callBase = c.callBase;
        ASSERT_TRUE(object.Attach(window.Get()));
        ASSERT_TRUE(object.Subclass());
        TargetRecording recording;

        EXPECT_EQ(c.result, SendMessageW(window.Get(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(fakeDC), 0));
        EXPECT_EQ(std::vector<HDC>{fakeDC}, object.erased);
        EXPECT_EQ(c.passedOn, recording.Count(WM_ERASEBKGND)) << recording.Dump();
        object.Detach();
        DeleteTemporaryObjects();
    }
}

// A handler that sends a message to its own window starts a nested run with
// a flag of its own; the outer run's base handler then marks the outer flag,
// and default processing passes the outer message on, not the nested one.
TEST(DispatchTest, NestedRunsForTheSameWindowEachKeepTheirOwnFlag)
{
    class Nesting : public ZWnd {
    public:
        // Command ids: 1 nests 2 and then calls the base; 3 nests 4 and keeps.
        // 2 keeps, 4 calls the base.
        LRESULT nestedResult = -1;
        void OnCommand(UINT id, UINT code) override
        {
            if (id == 1 || id == 3)
                nestedResult = SendMessageW(GetHandle(), WM_COMMAND, id + 1, 0);
            if (id == 1 || id == 4)
                ZWnd::OnCommand(id, code);
        }
    };
    struct Case {
        WPARAM outer;
        WPARAM nested;
        LRESULT outerResult;
        LRESULT nestedResult;
    };
    const Case cases[] = {
        {1, 2, TargetResult(WM_COMMAND), 0},
        {3, 4, 0, TargetResult(WM_COMMAND)},
    };
    ScopedWindow window(CreateTarget());
    for (const Case& c : cases) {
        SCOPED_TRACE("outer command " + std::to_string(c.outer));
        Nesting object;
        ASSERT_TRUE(object.Attach(window.Get()));
        ASSERT_TRUE(object.Subclass());
        TargetRecording recording;

        EXPECT_EQ(c.outerResult, SendMessageW(window.Get(), WM_COMMAND, c.outer, 0));

        EXPECT_EQ(c.nestedResult, object.nestedResult);
        std::vector<WPARAM> passedOn;
        for (const Received& received : recording.Log())
            passedOn.push_back(received.wParam);
        const WPARAM lowered = c.outerResult == 0 ? c.nested : c.outer;
        EXPECT_EQ(std::vector<WPARAM>{lowered}, passedOn) << recording.Dump();
        object.Detach();
    }
}

// Base handlers called where no run for their window is in progress (before
// the first dispatch, or from outside any dispatch) mark nothing, and a
// later run still decides by its own flag.
TEST(DispatchTest, DefaultHandlersOutsideAnyRunMarkNothing)
{
    RecordingWindow object(HandlerMode::Keep);
    object.ZWnd::OnCommand(1, 0);
    object.ZWnd::OnPaint();
    ScopedWindow window(CreateTarget());
    ASSERT_TRUE(object.Attach(window.Get()));
    ASSERT_TRUE(object.Subclass());
    EXPECT_EQ(0, SendMessageW(window.Get(), WM_COMMAND, 1, 0));
    object.ZWnd::OnCommand(1, 0);
    TargetRecording recording;
    EXPECT_EQ(0, SendMessageW(window.Get(), WM_COMMAND, 1, 0));
    EXPECT_EQ(0, recording.Count(WM_COMMAND));
    object.Detach();
}

// A handler that destroys or unbinds its own window: the message it was
// handling gets 0 and no default processing, and the object is not touched
// again (it may have deleted itself).
TEST(DispatchTest, HandlerEndingItsOwnWindowGetsZeroAndNoDefaultProcessing)
{
    enum class Ending { Destroy, DestroyAndDelete, Detach, Unsubclass };
    class Ender : public LifeProbe {
    public:
        Ending ending = Ending::Destroy;
        void OnCommand(UINT id, UINT code) override
        {
            // The base runs first: a lowered flag must not lead to the window's procedure.
            ZWnd::OnCommand(id, code);
            switch (ending) {
            case Ending::Destroy:
            case Ending::DestroyAndDelete:
                Destroy();
                break;
            case Ending::Detach:
                Detach();
                break;
            case Ending::Unsubclass:
                Unsubclass();
                break;
            }
        }
    };
    struct Case {
        const char* name;
        Ending ending;
        bool windowStays;
    };
    const Case cases[] = {
        {"Destroy", Ending::Destroy, false},
        {"Destroy, deleted in OnFinalDestroy", Ending::DestroyAndDelete, false},
        {"Detach", Ending::Detach, true},
        {"Unsubclass", Ending::Unsubclass, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Ender* object = new Ender;
        object->log = &log;
        object->ending = c.ending;
        object->deleteOnFinalDestroy = c.ending == Ending::DestroyAndDelete;
        ScopedWindow window(CreateTarget());
        ASSERT_TRUE(object->Attach(window.Get()));
        ASSERT_TRUE(object->Subclass());
        TargetRecording recording;

        EXPECT_EQ(0, SendMessageW(window.Get(), WM_COMMAND, 1, 0));

        EXPECT_EQ(0, recording.Count(WM_COMMAND)) << recording.Dump();
        EXPECT_EQ(c.windowStays, IsWindow(window.Get()) != FALSE);
        EXPECT_EQ(nullptr, ZWnd::LookupWindow(window.Get()));
        if (c.windowStays) {
            // Later messages go straight to the window's own procedure.
            EXPECT_EQ(TargetResult(WM_COMMAND), SendMessageW(window.Get(), WM_COMMAND, 1, 0));
            EXPECT_EQ(1, recording.Count(WM_COMMAND));
        }
        if (c.ending != Ending::DestroyAndDelete)
            delete object;
    }
}

} // namespace
