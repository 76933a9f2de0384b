// The dispatcher's message table, walked row by row through a real window:
// the handler each message reaches, the arguments it receives after
// cracking, and the result rule, with the handlers as ZWnd has them and with
// overrides that keep or lower the handled flag.
#include <gtest/gtest.h>

#include <string>

#include "ProcessState.h"
#include "RecordingWindow.h"
#include "WindowTestSupport.h"
#include "window/MessageTable.h"
#include "window/ZWnd.h"

namespace {

// Placeholders in the rows, replaced by the fixture's real values.
const ULONG_PTR other = 0x0BAD0001;  // a window no object is bound to
const ULONG_PTR peer = 0x0BAD0002;   // a window bound to another object
const ULONG_PTR buffer = 0x0BAD0003; // a zeroed structure large enough for any message
// This is not a placeholder: Value hands 0x4321 through unchanged. SetUp asserts that it names no
// window, and the rows that use it expect the handler to get an object without a handle, logged as
// "empty".
const ULONG_PTR notAWindow = 0x4321;
// Passed as a plain number and looked for again in the log: a handler that receives a ZDC for it
// is recorded with dc:0x1d0, so the rows spell that text out.
const ULONG_PTR dc = 0x1D0;
const ULONG_PTR menu = 0x2D0;
// Low word 0x0010 and high word 0xFFFF: 16 and 65535 unsigned, x 16 and y -1 signed.
const ULONG_PTR xy = static_cast<DWORD>(MAKELPARAM(0x0010, 0xFFFF));

// What the ZWnd handler of a row does about default processing.
enum class Base {
    Lowers,         // marks the message unhandled
    Nothing,        // leaves the flag as it is
    LowersAndCalls, // marks it unhandled and returns DefaultProc's result
    Calls,          // returns DefaultProc's result; the flag is untouched
};

// One message to send and all that is expected of it. The walks share the same rows, so whatever
// differs between walks is worked out by Expected from rule and base.
struct Row {
    UINT message;
    ULONG_PTR wParam;
    ULONG_PTR lParam;
    // Compared as a whole with RecordingWindow::Calls, so it also proves that no second handler
    // ran. The walk over a plain ZWnd has no log and uses it only in the trace.
    const char* call; // the handler call that must be logged
    ResultRule rule;
    Base base;
    // Expected reads this only for ResultIfHandled, Result, Notify and ZeroIfAnswered. For the
    // last three it is also the result when the override lowers the flag, because those rules
    // ignore the flag.
    LRESULT kept; // the result when an override keeps the flag raised
};

using R = ResultRule;

// The arguments in each call follow from cracking the two parameters. WM_ACTIVATE with
// MAKEWPARAM(WA_CLICKACTIVE, 1), for example, has low word 2 for the state and a nonzero high word
// for minimized, hence "OnActivate(2,other,true)". A message may have several rows to cover edge
// values, but they must all name the same rule, since the table is looked up by message alone.
const Row rows[] = {
    {WM_CREATE, 0, buffer, "OnCreate(buf)", R::Create, Base::Lowers, 0},
    {WM_DESTROY, 0, 0, "OnDestroy()", R::Destroy, Base::Nothing, 0},
    {WM_MOVE, 0, xy, "OnMove(16,-1)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_SIZE, SIZE_MAXIMIZED, xy, "OnSize(2,16,65535)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), other, "OnActivate(2,other,true)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_SETFOCUS, peer, 0, "OnSetFocus(peer)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_KILLFOCUS, 0, 0, "OnKillFocus(null)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_PAINT, 0, 0, "OnPaint()", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_CLOSE, 0, 0, "OnClose()", R::Close, Base::Lowers, 0},
    {WM_ERASEBKGND, dc, 0, "OnEraseBkgnd(dc:0x1d0)", R::ResultIfHandled, Base::Lowers, 1},
    {WM_SYSCOLORCHANGE, 0, 0, "OnSysColorChange()", R::Default, Base::Lowers, 0},
    {WM_SHOWWINDOW, 1, SW_PARENTOPENING, "OnShowWindow(true,3)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_SETTINGCHANGE, 5, 6, "OnSettingChange(5,6)", R::Default, Base::Lowers, 0},
    {WM_ACTIVATEAPP, 0, 77, "OnActivateApp(false,77)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_SETCURSOR, other, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "OnSetCursor(other,1,512)", R::ResultIfHandled,
     Base::Lowers, 1},
    // HTERROR (-2) comes as the word 0xFFFE and stays unsigned.
    {WM_SETCURSOR, 0, MAKELPARAM(HTERROR, WM_LBUTTONDOWN), "OnSetCursor(null,65534,513)", R::ResultIfHandled,
     Base::Lowers, 1},
    {WM_DRAWITEM, 7, buffer, "OnDrawItem(7,buf,null)", R::Item, Base::Lowers, 0},
    {WM_MEASUREITEM, 7, buffer, "OnMeasureItem(7,buf)", R::Item, Base::Lowers, 0},
    {WM_DELETEITEM, 7, buffer, "OnDeleteItem(7,buf)", R::Item, Base::Lowers, 0},
    {WM_WINDOWPOSCHANGING, 0, buffer, "OnWindowPosChanging(buf)", R::Default, Base::Lowers, 0},
    {WM_WINDOWPOSCHANGED, 0, buffer, "OnWindowPosChanged(buf)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_NOTIFY, 9, buffer, "OnNotify(9,buf,0)", R::Notify, Base::Lowers, keptNotifyAnswer},
    {WM_CONTEXTMENU, other, xy, "OnContextMenu(other,16,-1)", R::Default, Base::Nothing, 0},
    {WM_GETICON, ICON_BIG, 0, "OnGetIcon(1)", R::Result, Base::Calls, keptResult},
    {WM_NCDESTROY, 0, 0, "OnNcDestroy()", R::NcDestroy, Base::Lowers, 0},
    {WM_NCCALCSIZE, 1, buffer, "OnNcCalcSize(true,buf)", R::ResultIfHandled, Base::Lowers, keptResult},
    {WM_NCHITTEST, 0, xy, "OnNcHitTest((16,-1))", R::Result, Base::Calls, keptResult},
    {WM_NCPAINT, 1, 0, "OnNcPaint()", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_GETDLGCODE, VK_TAB, 0, "OnGetDlgCode()", R::ResultIfHandled, Base::LowersAndCalls, keptResult},
    {WM_KEYDOWN, VK_F1, xy, "OnKeyDown(112,16,65535)", R::Default, Base::Nothing, 0},
    {WM_KEYUP, VK_F1, xy, "OnKeyUp(112,16,65535)", R::Default, Base::Nothing, 0},
    {WM_COMMAND, MAKEWPARAM(IDOK, 0x300), peer, "OnCommand(1,768)", R::ZeroIfHandled, Base::Lowers, 0},
    // Negative notification codes (LBN_ERRSPACE is -2) and the id 0xFFFF stay unsigned words.
    {WM_COMMAND, MAKEWPARAM(0xFFFF, LBN_ERRSPACE), 0, "OnCommand(65535,65534)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_SYSCOMMAND, SC_CLOSE, xy, "OnSysCommand(61536,16,-1)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_TIMER, 42, 0, "OnTimer(42)", R::Default, Base::Nothing, 0},
    {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), other, "OnHScroll(5,300,other)", R::Default, Base::Nothing, 0},
    {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0xFFFF), 0, "OnVScroll(5,65535,null)", R::Default, Base::Nothing, 0},
    {WM_INITMENU, menu, 0, "OnInitMenu(menu:0x2d0)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_INITMENUPOPUP, menu, MAKELPARAM(3, 1), "OnInitMenuPopup(menu:0x2d0,3,true)", R::ZeroIfHandled, Base::Lowers, 0},
    // Any nonzero high word marks the system menu, not only 1.
    {WM_INITMENUPOPUP, menu, MAKELPARAM(0, 0x0100), "OnInitMenuPopup(menu:0x2d0,0,true)", R::ZeroIfHandled,
     Base::Lowers, 0},
    {WM_INITMENUPOPUP, menu, MAKELPARAM(0xFFFF, 0), "OnInitMenuPopup(menu:0x2d0,65535,false)", R::ZeroIfHandled,
     Base::Lowers, 0},
    {WM_MENUSELECT, MAKEWPARAM(5, MF_POPUP), menu, "OnMenuSelect(5,16,0x2d0)", R::Default, Base::Lowers, 0},
    {WM_ENTERIDLE, MSGF_MENU, other, "OnEnterIdle(2,other)", R::Default, Base::Lowers, 0},
    {WM_CTLCOLOREDIT, dc, other, "OnCtlColor(dc:0x1d0,other,1)", R::ResultIfHandled, Base::LowersAndCalls, keptResult},
    {WM_CTLCOLORLISTBOX, dc, other, "OnCtlColor(dc:0x1d0,other,2)", R::ResultIfHandled, Base::LowersAndCalls,
     keptResult},
    {WM_CTLCOLORBTN, dc, other, "OnCtlColor(dc:0x1d0,other,3)", R::ResultIfHandled, Base::LowersAndCalls, keptResult},
    {WM_CTLCOLORDLG, dc, 0, "OnCtlColor(dc:0x1d0,null,4)", R::ResultIfHandled, Base::LowersAndCalls, keptResult},
    {WM_CTLCOLORSCROLLBAR, dc, other, "OnCtlColor(dc:0x1d0,other,5)", R::ResultIfHandled, Base::LowersAndCalls,
     keptResult},
    {WM_CTLCOLORSTATIC, dc, peer, "OnCtlColor(dc:0x1d0,peer,6)", R::ResultIfHandled, Base::LowersAndCalls, keptResult},
    {WM_MOUSEMOVE, MK_LBUTTON, xy, "OnMouseMove(1,16,-1)", R::Default, Base::Lowers, 0},
    {WM_LBUTTONDOWN, MK_LBUTTON, xy, "OnLButtonDown(1,16,-1)", R::Default, Base::Lowers, 0},
    {WM_LBUTTONUP, 0, xy, "OnLButtonUp(0,16,-1)", R::Default, Base::Lowers, 0},
    {WM_LBUTTONDBLCLK, MK_LBUTTON, xy, "OnLButtonDblClk(1,16,-1)", R::Default, Base::Lowers, 0},
    {WM_RBUTTONDOWN, MK_RBUTTON, xy, "OnRButtonDown(2,16,-1)", R::Default, Base::Lowers, 0},
    {WM_RBUTTONUP, MK_SHIFT, xy, "OnRButtonUp(4,16,-1)", R::Default, Base::Lowers, 0},
    {WM_RBUTTONDBLCLK, MK_RBUTTON, xy, "OnRButtonDblClk(2,16,-1)", R::Default, Base::Lowers, 0},
    {WM_MBUTTONDOWN, MK_MBUTTON, xy, "OnMButtonDown(16,16,-1)", R::Default, Base::Lowers, 0},
    {WM_MBUTTONUP, MK_CONTROL, xy, "OnMButtonUp(8,16,-1)", R::Default, Base::Lowers, 0},
    {WM_MBUTTONDBLCLK, MK_MBUTTON, xy, "OnMButtonDblClk(16,16,-1)", R::Default, Base::Lowers, 0},
    // Keys 8, delta -120 (one notch towards the user).
    {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 0xFF88), xy, "OnMouseWheel(8,-120,16,-1)", R::ZeroIfAnswered, Base::Lowers,
     0},
    {WM_ENTERMENULOOP, 1, 0, "OnEnterMenuLoop(true)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_EXITMENULOOP, 0, 0, "OnExitMenuLoop(false)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_DROPFILES, 0x3D0, 0, "OnDropFiles(0x3d0)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_NCMOUSEHOVER, HTCAPTION, xy, "OnNcMouseHover(2,16,-1)", R::Default, Base::Nothing, 0},
    {WM_MOUSEHOVER, MK_SHIFT, xy, "OnMouseHover(4,16,-1)", R::Default, Base::Lowers, 0},
    {WM_NCMOUSELEAVE, 0, 0, "OnNcMouseLeave()", R::Default, Base::Lowers, 0},
    {WM_MOUSELEAVE, 0, 0, "OnMouseLeave()", R::Default, Base::Lowers, 0},
    {WM_DRAWCLIPBOARD, 0, 0, "OnDrawClipboard()", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_CHANGECBCHAIN, other, notAWindow, "OnChangeCbChain(other,empty)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_QUERYNEWPALETTE, 0, 0, "OnQueryNewPalette()", R::ResultIfHandled, Base::Lowers, 1},
    {WM_PALETTEISCHANGING, peer, 0, "OnPaletteIsChanging(peer)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_PALETTECHANGED, notAWindow, 0, "OnPaletteChanged(empty)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_HOTKEY, 3, MAKELPARAM(MOD_CONTROL, 'K'), "OnHotKey(3,2,75)", R::ZeroIfHandled, Base::Lowers, 0},
    {WM_PRINT, dc, PRF_CLIENT, "OnPrint(dc:0x1d0,4)", R::Zero, Base::Calls, 0},
    {WM_PRINTCLIENT, dc, PRF_CHILDREN, "OnPrintClient(dc:0x1d0,16)", R::Zero, Base::Calls, 0},
    // Device FAPPCOMMAND_KEY's neighbour 0x8000 in the top bits, command 9 below, keys 4.
    {WM_APPCOMMAND, other, static_cast<ULONG_PTR>(MAKELPARAM(MK_SHIFT, 0x8009)), "OnAppCommand(other,9,32768,4)",
     R::OneIfHandled, Base::Lowers, 1},
};

// Which handlers the walk uses: ZWnd itself, or a RecordingWindow in one of its modes.
enum class Walk { Plain, Base, Keep, Lower };

// The text goes into the trace of each row, because the same row runs in several walks and a
// failure must tell which one it came from.
const char* WalkName(Walk walk)
{
    switch (walk) {
    case Walk::Plain:
        return "plain ZWnd";
    case Walk::Base:
        return "overrides calling the base";
    case Walk::Keep:
        return "overrides keeping the flag";
    case Walk::Lower:
        return "overrides lowering the flag";
    }
    // Reached only by a value outside the enumeration, as each of the four cases returns.
    return "?";
}

// The result a row must give and how often the target's own procedure
// (default processing) must see the message.
struct Outcome {
    LRESULT result;
    // Can be 2: a handler that calls DefaultProc itself and also lowers the flag makes the
    // dispatcher pass the message on a second time.
    int defaults;
};

// Models the dispatcher from the row's rule and the handler's behaviour. WM_GETDLGCODE shows the
// range: with the base handler it gives the target's result after 2 default calls, with Keep it
// gives keptResult after none, and with Lower it gives the target's result after 1.
Outcome Expected(const Row& row, Walk walk)
{
    // The common case of a message that ends in default processing once and returns what the
    // target answered.
    const Outcome passedOn = {TargetResult(row.message), 1};
    // An override that calls the base must behave just as ZWnd does, so both walks share their
    // expectations.
    const bool base = walk == Walk::Plain || walk == Walk::Base;
    // Default processing inside the handler itself.
    const int inner = base && (row.base == Base::LowersAndCalls || row.base == Base::Calls) ? 1 : 0;
    // The flag counts as raised until a handler lowers it. Keep therefore always leaves it up and
    // Lower never does, while in the two base walks the row decides: Nothing and Calls do not
    // touch it.
    const bool flagRaised = walk == Walk::Keep || (base && (row.base == Base::Nothing || row.base == Base::Calls));

    switch (row.rule) {
    case R::ZeroIfHandled:
    case R::Item:
        // The handler's own return value plays no part here; a raised flag gives 0 and keeps the
        // message from the target.
        return flagRaised ? Outcome{0, 0} : passedOn;
    case R::ResultIfHandled:
        // WM_ERASEBKGND gives 1 with no default call under Keep, and the target's result with one
        // call under Base, where inner is 0. For the rows whose base handler calls DefaultProc,
        // inner adds that call to the dispatcher's own.
        return flagRaised ? Outcome{row.kept, inner} : Outcome{TargetResult(row.message), inner + 1};
    case R::OneIfHandled:
        return flagRaised ? Outcome{1, 0} : passedOn;
    case R::Default:
    case R::Close:
    case R::Destroy:
        // The flag does not matter for these three rules: the target sees the message once in
        // every walk. None of their rows has a base handler that calls DefaultProc, so inner need
        // not be added.
        return passedOn;
    case R::Result:
        // The dispatcher returns whatever the handler returned. In the base walks the single
        // default call is the one made inside the handler, as both rows with this rule are
        // Base::Calls; the overrides make none.
        return base ? passedOn : Outcome{row.kept, 0};
    case R::Zero:
        // The handler's return value is dropped. WM_PRINT gives 0 even when the override returns
        // keptResult, and only the base handler's inner call reaches the target.
        return {0, inner};
    case R::Create:
        // The defaults agree; the overrides agree too, whatever the flag.
        return {0, 0};
    case R::Notify:
    case R::ZeroIfAnswered:
        // The defaults answer false; the overrides answer true, whatever the flag.
        return base ? passedOn : Outcome{row.kept, 0};
    case R::NcDestroy:
        // WalkRows skips this row before sending it, so the impossible outcome below is never
        // compared with a real one.
        break;
    }
    return {-1, -1};
}

// Provides three windows for the walks: target, to which each test binds its own object,
// otherWindow, which has no object, and peerWindow, which is bound to peerObject. The log can then
// tell whether a handler was given the existing object of a window or another one for the same
// handle.
class MessageTableTest : public testing::Test {
protected:
    // The ASSERTs stop a test whose windows or peer binding could not be set up, since every row
    // would then fail for the wrong reason.
    void SetUp() override
    {
        ASSERT_NE(nullptr, target.Get());
        ASSERT_NE(nullptr, otherWindow.Get());
        ASSERT_TRUE(peerObject.Attach(peerWindow.Get()));
        ASSERT_TRUE(peerObject.Subclass());
        // The rows expecting "empty" rely on this number not being a window at the moment, which
        // only the running system can tell.
        ASSERT_FALSE(IsWindow(reinterpret_cast<HWND>(notAWindow)));
        // These names are global and read by the Arg overloads in RecordingWindow.cpp, so they
        // must be set before the first message is sent.
        argumentNames.other = otherWindow.Get();
        argumentNames.peer = &peerObject;
        argumentNames.buffer = structure;
    }

    // The names point into this fixture, and formatting a window argument calls GetHandle on the
    // peer. They are reset here, while the members still exist, so that no later test compares
    // with or follows stale pointers.
    void TearDown() override
    {
        argumentNames = ArgumentNames();
        DeleteTemporaryObjects();
    }

    // Used for wParam and lParam alike. Anything that is not one of the three placeholders, 0 and
    // xy included, is passed as it stands, so a row must not use a placeholder's number as an
    // ordinary value.
    ULONG_PTR Value(ULONG_PTR placeholder) const
    {
        switch (placeholder) {
        case other:
            return reinterpret_cast<ULONG_PTR>(otherWindow.Get());
        case peer:
            return reinterpret_cast<ULONG_PTR>(peerWindow.Get());
        case buffer:
            return reinterpret_cast<ULONG_PTR>(structure);
        default:
            return placeholder;
        }
    }

    // Sends every row to object, bound to the target window, and checks the outcome.
    void WalkRows(ZWnd& object, RecordingWindow* recorder, Walk walk)
    {
        // The object belongs to the calling test and is bound only for the length of this walk;
        // the Detach at the end gives the window back.
        ASSERT_TRUE(object.Attach(target.Get()));
        ASSERT_TRUE(object.Subclass());
        for (const Row& row : rows) {
            if (row.rule == R::NcDestroy)
                continue; // ends the binding; see DispatchTest
            SCOPED_TRACE(std::string(WalkName(walk)) + ", message " + Hex(row.message) + " " + row.call);
            // Handlers and default processing get a writable pointer to this memory, so it is
            // cleared for each row and nothing written for one message can influence the next.
            memset(structure, 0, sizeof structure);
            // The plain walk passes null, as a ZWnd keeps no log; it checks results and default
            // calls only.
            if (recorder)
                recorder->calls.clear();
            // Created anew for each row, so the count below covers this one message.
            TargetRecording recording;

            // Sending to a window of the same thread returns only after its procedure has
            // finished, so the log, the recording and the result are complete on the next line.
            const LRESULT result = SendMessageW(object.GetHandle(), row.message, Value(row.wParam),
                                                static_cast<LPARAM>(Value(row.lParam)));

            const Outcome expected = Expected(row, walk);
            EXPECT_EQ(expected.result, result) << "result " << Hex(static_cast<ULONG_PTR>(result));
            // Counting matters besides the result: a message passed on twice can return the same
            // value as one passed on once.
            EXPECT_EQ(expected.defaults, recording.Count(row.message)) << recording.Dump();
            // With an expected count of 0 there is normally nothing to go through. Each entry is
            // compared with the row's parameters, whatever its message, so a different message
            // reaching the target meanwhile is likely to show up here too.
            for (const Received& received : recording.Log()) {
                // Default processing passes the very message on.
                EXPECT_EQ(Value(row.wParam), received.wParam) << recording.Dump();
                EXPECT_EQ(static_cast<LPARAM>(Value(row.lParam)), received.lParam) << recording.Dump();
            }
            if (recorder) {
                EXPECT_EQ(row.call, recorder->Calls());
            }
            // Clears what the row left behind before the next one, so that each row starts without
            // temporary objects from an earlier one.
            DeleteTemporaryObjects();
        }
        // Also proves that the binding outlived all the rows, among them WM_DESTROY and WM_CLOSE,
        // which are only sent as messages here.
        EXPECT_EQ(target.Get(), object.Detach());
    }

    ScopedWindow target{CreateTarget()};
    ScopedWindow otherWindow{CreateTarget()};
    ScopedWindow peerWindow{CreateTarget()};
    // Declared after the windows and therefore destroyed before them, while the handle it is bound
    // to still exists.
    ZWnd peerObject;
    // Aligned to 8 because messages use it as structures such as CREATESTRUCTW, which hold
    // pointers, and those are 8 bytes wide in a 64-bit build.
    alignas(8) unsigned char structure[256] = {};
};

// Checks both directions: every row here is found in the table with its rule, and every table
// entry has a row here. A message added to the table therefore fails this test until it gets a
// row, which also brings it into the walks.
TEST_F(MessageTableTest, TableHoldsExactlyTheseRowsAndRules)
{
    for (const Row& row : rows) {
        const MessageRow* found = FindMessageRow(row.message);
        ASSERT_NE(nullptr, found) << "no row for " << Hex(row.message) << " " << row.call;
        EXPECT_EQ(row.message, found->message);
        // Cast to int so that a failure prints the two rules as numbers.
        EXPECT_EQ(static_cast<int>(row.rule), static_cast<int>(found->rule)) << row.call;
    }
    for (std::size_t i = 0; i < messageTableSize; ++i) {
        bool known = false;
        for (const Row& row : rows)
            known = known || row.message == messageTable[i].message;
        EXPECT_TRUE(known) << "the table handles " << Hex(messageTable[i].message) << ", which has no row here";
    }
}

// Without a recorder the handler calls go unchecked; what remains is the result, the number of
// default calls and the parameters the target received.
TEST_F(MessageTableTest, HandlersAsZWndHasThem)
{
    ZWnd object;
    WalkRows(object, nullptr, Walk::Plain);
}

// Expects the same outcomes as the plain walk and checks the logged calls as well, so the cracked
// arguments are tested together with ZWnd's own handlers.
TEST_F(MessageTableTest, OverridesCallingTheBase)
{
    RecordingWindow object(HandlerMode::Base);
    WalkRows(object, &object, Walk::Base);
}

// The overrides neither call ZWnd nor touch the flag, so wherever the flag decides, the message
// must not reach the target.
TEST_F(MessageTableTest, OverridesKeepingTheFlag)
{
    RecordingWindow object(HandlerMode::Keep);
    WalkRows(object, &object, Walk::Keep);
}

// The overrides return the same values as in the Keep walk. Where the flag decides, those values
// must be dropped in favour of the target's result.
TEST_F(MessageTableTest, OverridesLoweringTheFlag)
{
    RecordingWindow object(HandlerMode::Lower);
    WalkRows(object, &object, Walk::Lower);
}

// Messages without a row reach the window's own procedure untouched, and
// their result is that procedure's.
TEST_F(MessageTableTest, MessagesWithoutRowGoStraightToDefaultProcessing)
{
    // A writable array, because WM_GETTEXT takes its lParam as an output buffer. The 5 sent with
    // it is the full size: four letters and the terminator.
    static wchar_t text[] = L"text";
    // The system assigns this number at run time, so no fixed table could list it.
    const UINT registered = RegisterWindowMessageW(L"WindowTestsRegistered");
    // The parameters here are sent as they are, without going through Value, so the list uses real
    // handles and addresses instead of placeholders.
    struct Unlisted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Several entries are close relatives of messages that do have rows, such as WM_CTLCOLORMSGBOX
    // beside the other WM_CTLCOLOR messages, WM_NCCREATE beside WM_CREATE and WM_MOUSEHWHEEL
    // beside WM_MOUSEWHEEL. A lookup by range or by likeness would be caught by them.
    const Unlisted unlisted[] = {
        {WM_NULL, 0, 0},
        {WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)},
        {WM_GETTEXT, 5, reinterpret_cast<LPARAM>(text)},
        {WM_CTLCOLORMSGBOX, dc, reinterpret_cast<LPARAM>(otherWindow.Get())},
        {WM_INITDIALOG, reinterpret_cast<WPARAM>(otherWindow.Get()), 99},
        {WM_HELP, 0, reinterpret_cast<LPARAM>(structure)},
        {WM_CHAR, 'a', 1},
        {WM_NEXTDLGCTL, 1, 0},
        {WM_NCCREATE, 0, reinterpret_cast<LPARAM>(structure)},
        {WM_NCACTIVATE, 1, 0},
        {WM_SYSKEYDOWN, VK_MENU, static_cast<LPARAM>(xy)},
        {WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), static_cast<LPARAM>(xy)},
        {WM_USER + 5, 6, 7},
        {WM_APP, 8, 9},
        {registered, 10, 11},
    };
    // Keep mode makes a handler reached by mistake visible twice: in the log, and in most cases by
    // the message no longer arriving at the target.
    RecordingWindow object(HandlerMode::Keep);
    ASSERT_TRUE(object.Attach(target.Get()));
    ASSERT_TRUE(object.Subclass());
    for (const Unlisted& message : unlisted) {
        SCOPED_TRACE("message " + Hex(message.message));
        EXPECT_EQ(nullptr, FindMessageRow(message.message));
        object.calls.clear();
        TargetRecording recording;
        EXPECT_EQ(TargetResult(message.message),
                  SendMessageW(object.GetHandle(), message.message, message.wParam, message.lParam));
        // An ASSERT, because the lines below read the first entry and must not run on an empty
        // log.
        ASSERT_EQ(1u, recording.Log().size()) << recording.Dump();
        EXPECT_EQ(message.message, recording.Log()[0].message);
        EXPECT_EQ(message.wParam, recording.Log()[0].wParam);
        EXPECT_EQ(message.lParam, recording.Log()[0].lParam);
        EXPECT_EQ("", object.Calls()) << "no handler runs";
    }
    // Unbinds before object goes out of scope, as the window itself lives on in the fixture.
    object.Detach();
}

} // namespace
