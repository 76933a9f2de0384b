/*
 * Overrides the handlers of ZWnd so that each call is written down as text, which the tests
 * compare with strings such as "OnMove(16,-1)". A handler passes its name and arguments to Record,
 * which formats them through the Arg overloads, appends the line to calls, and lowers the handled
 * flag if the mode asks for it. Record's answer then decides whether the handler goes on to the
 * ZWnd version or returns a fixed value. Handles and addresses that change from run to run are
 * replaced by the names in the global argumentNames, which a test has to set before it sends
 * messages and reset before the objects named there are gone.
 */
#include "RecordingWindow.h"

#include <initializer_list>
#include <type_traits>

#include "WindowTestSupport.h"
#include "ZDC.h"
#include "ZMenu.h"

// Shared by all recorders. The Arg overloads check for unset members, so with nothing set
// arguments simply print as numbers or handles.
ArgumentNames argumentNames;

namespace {

// An exact match that wins over the integral template below, which would otherwise print a bool as
// 1 or 0.
std::string Arg(bool value)
{
    return value ? "true" : "false";
}

// Numbers print in decimal; one that is the address of the test's structure prints as "buf".
template <typename T, typename = std::enable_if_t<std::is_integral<T>::value>>
std::string Arg(T value)
{
    // Some handlers take an address as a plain LPARAM; OnNcCalcSize is logged as
    // "OnNcCalcSize(true,buf)" through this test. The check for a set buffer comes first, or 0
    // would print as "buf" whenever none is set.
    if (argumentNames.buffer && static_cast<ULONG_PTR>(value) == reinterpret_cast<ULONG_PTR>(argumentNames.buffer))
        return "buf";
    return std::to_string(value);
}

// Null is handled before the comparison, so it prints as "null" even while no buffer is set.
std::string Arg(const void* pointer)
{
    if (!pointer)
        return "null";
    if (pointer == argumentNames.buffer)
        return "buf";
    return Hex(reinterpret_cast<ULONG_PTR>(pointer));
}

// The order of the checks matters: identity with the peer object comes first, then the handle, so
// that the text tells which object was passed and not merely which window.
std::string Arg(ZWnd* window)
{
    if (!window)
        return "null";
    if (window == argumentNames.peer)
        return "peer";
    const HWND handle = window->GetHandle();
    // A different object carrying the peer's handle. The rows expect "peer", so a dispatcher that
    // made a new object instead of finding the bound one fails with this text.
    if (argumentNames.peer && handle == argumentNames.peer->GetHandle())
        return "temporary-for-peer";
    // The test for a handle keeps an object without one from matching an unset other; it goes on
    // to "empty".
    if (handle && handle == argumentNames.other)
        return "other";
    if (!handle)
        return "empty";
    return "window " + Hex(reinterpret_cast<ULONG_PTR>(handle));
}

// Prints the handle inside the object, so the row's 0x1D0 becomes "dc:0x1d0". The prefix shows
// that the handler got an object and not the bare handle.
std::string Arg(ZDC* dc)
{
    return dc ? "dc:" + Hex(reinterpret_cast<ULONG_PTR>(dc->GetHandle())) : "null";
}

std::string Arg(ZMenu* menu)
{
    return menu ? "menu:" + Hex(reinterpret_cast<ULONG_PTR>(menu->GetHandle())) : "null";
}

// A bare handle gets no "menu:" prefix, which keeps OnMenuSelect, with "0x2d0", apart from
// handlers that receive a ZMenu.
std::string Arg(HMENU menu)
{
    return Hex(reinterpret_cast<ULONG_PTR>(menu));
}
std::string Arg(HDROP drop)
{
    return Hex(reinterpret_cast<ULONG_PTR>(drop));
}
// Brings its own parentheses, so a hit test at 16, -1 is logged as "OnNcHitTest((16,-1))".
std::string Arg(POINT point)
{
    return "(" + Arg(static_cast<int>(point.x)) + "," + Arg(static_cast<int>(point.y)) + ")";
}

// Pointers to structures print as "buf", "null" or their address.
template <typename T>
std::string Arg(T* pointer)
{
    // The cast selects the non-template overload for const void*; without it this template would
    // call itself without end. ZWnd, ZDC and ZMenu pointers do not come here, as their exact
    // overloads are preferred.
    return Arg(static_cast<const void*>(pointer));
}

// Serves handlers without arguments, which are logged with empty parentheses, as in "OnPaint()".
std::string Join()
{
    return std::string();
}

template <typename First, typename... Rest>
std::string Join(const First& first, const Rest&... rest)
{
    std::string text = Arg(first);
    // The braces expand the remaining arguments from left to right. The element type is spelled
    // out because with a single argument the list is empty and could not be deduced.
    for (const std::string& more : std::initializer_list<std::string>{Arg(rest)...})
        text += "," + more;
    return text;
}

} // namespace

// Calls are separated by one space, and an empty log gives an empty string. An unexpected extra
// handler thus changes the text and fails the comparison.
std::string RecordingWindow::Calls() const
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : " ") + call;
    return text;
}

// Returns true only in Base mode, which tells the handler to call ZWnd's version. The call is
// logged before that, so handlers set off by the base version appear after it in the log.
template <typename... Args>
bool RecordingWindow::Record(const char* name, const Args&... args)
{
    calls.push_back(std::string(name) + "(" + Join(args...) + ")");
    // Only Lower touches the flag here. Keep leaves it as the dispatcher set it, and in Base mode
    // the ZWnd handler decides.
    if (mode == HandlerMode::Lower)
        SetHandled(false);
    return mode == HandlerMode::Base;
}

// The pattern of all handlers without a result: in Keep and Lower mode logging is all that
// happens, so any effect beyond it comes from the dispatcher.
void RecordingWindow::OnDeleteItem(WPARAM id, DELETEITEMSTRUCT* item)
{
    if (Record("OnDeleteItem", id, item))
        ZWnd::OnDeleteItem(id, item);
}

// The rows send a zeroed structure, which holds no device context, and expect the last argument to
// be logged as "null".
void RecordingWindow::OnDrawItem(WPARAM id, DRAWITEMSTRUCT* item, ZDC* dc)
{
    if (Record("OnDrawItem", id, item, dc))
        ZWnd::OnDrawItem(id, item, dc);
}

void RecordingWindow::OnMeasureItem(WPARAM id, MEASUREITEMSTRUCT* item)
{
    if (Record("OnMeasureItem", id, item))
        ZWnd::OnMeasureItem(id, item);
}

void RecordingWindow::OnHotKey(WPARAM id, UINT modifiers, UINT virtualKey)
{
    if (Record("OnHotKey", id, modifiers, virtualKey))
        ZWnd::OnHotKey(id, modifiers, virtualKey);
}

void RecordingWindow::OnAppCommand(ZWnd* window, UINT command, UINT device, UINT keys)
{
    if (Record("OnAppCommand", window, command, device, keys))
        ZWnd::OnAppCommand(window, command, device, keys);
}

// Returns keptResult in Lower mode as well; the dispatcher must then ignore it and return the
// target's result.
LRESULT RecordingWindow::OnGetDlgCode()
{
    return Record("OnGetDlgCode") ? ZWnd::OnGetDlgCode() : keptResult;
}

// The true returned without the base arrives as the message result 1 if the flag stays raised.
bool RecordingWindow::OnSetCursor(ZWnd* window, UINT hitTest, UINT mouseMessage)
{
    return Record("OnSetCursor", window, hitTest, mouseMessage) ? ZWnd::OnSetCursor(window, hitTest, mouseMessage)
                                                                : true;
}

void RecordingWindow::OnSetFocus(ZWnd* lostFocus)
{
    if (Record("OnSetFocus", lostFocus))
        ZWnd::OnSetFocus(lostFocus);
}

void RecordingWindow::OnKillFocus(ZWnd* getsFocus)
{
    if (Record("OnKillFocus", getsFocus))
        ZWnd::OnKillFocus(getsFocus);
}

void RecordingWindow::OnSettingChange(WPARAM wParam, LPARAM lParam)
{
    if (Record("OnSettingChange", wParam, lParam))
        ZWnd::OnSettingChange(wParam, lParam);
}

void RecordingWindow::OnDrawClipboard()
{
    if (Record("OnDrawClipboard"))
        ZWnd::OnDrawClipboard();
}

void RecordingWindow::OnChangeCbChain(ZWnd* removed, ZWnd* next)
{
    if (Record("OnChangeCbChain", removed, next))
        ZWnd::OnChangeCbChain(removed, next);
}

// True means answered, in Keep and Lower alike. The rows expect 0 without default processing for
// both, as the flag does not count for this message.
bool RecordingWindow::OnMouseWheel(UINT keys, int delta, int x, int y)
{
    return Record("OnMouseWheel", keys, delta, x, y) ? ZWnd::OnMouseWheel(keys, delta, x, y) : true;
}

// True lets the creation go on. The rows expect the message result 0 in every mode.
bool RecordingWindow::OnCreate(CREATESTRUCTW* create)
{
    return Record("OnCreate", create) ? ZWnd::OnCreate(create) : true;
}

// One handler serves six messages, told apart by kind: 1 for WM_CTLCOLOREDIT up to 6 for
// WM_CTLCOLORSTATIC.
LRESULT RecordingWindow::OnCtlColor(ZDC* dc, ZWnd* control, int kind)
{
    return Record("OnCtlColor", dc, control, kind) ? ZWnd::OnCtlColor(dc, control, kind) : keptResult;
}

void RecordingWindow::OnPaint()
{
    if (Record("OnPaint"))
        ZWnd::OnPaint();
}

void RecordingWindow::OnNcPaint()
{
    if (Record("OnNcPaint"))
        ZWnd::OnNcPaint();
}

bool RecordingWindow::OnEraseBkgnd(ZDC* dc)
{
    return Record("OnEraseBkgnd", dc) ? ZWnd::OnEraseBkgnd(dc) : true;
}

void RecordingWindow::OnShowWindow(bool shown, LPARAM status)
{
    if (Record("OnShowWindow", shown, status))
        ZWnd::OnShowWindow(shown, status);
}

// lParam stays a plain number here, and the integral Arg recognises the test's structure in it.
LRESULT RecordingWindow::OnNcCalcSize(bool calcValidRects, LPARAM lParam)
{
    return Record("OnNcCalcSize", calcValidRects, lParam) ? ZWnd::OnNcCalcSize(calcValidRects, lParam) : keptResult;
}

void RecordingWindow::OnWindowPosChanging(WINDOWPOS* position)
{
    if (Record("OnWindowPosChanging", position))
        ZWnd::OnWindowPosChanging(position);
}

void RecordingWindow::OnWindowPosChanged(WINDOWPOS* position)
{
    if (Record("OnWindowPosChanged", position))
        ZWnd::OnWindowPosChanged(position);
}

// The result is passed through whatever the flag says, so keptResult is expected in both modes
// that skip the base.
LRESULT RecordingWindow::OnGetIcon(WPARAM kind)
{
    return Record("OnGetIcon", kind) ? ZWnd::OnGetIcon(kind) : keptResult;
}

LRESULT RecordingWindow::OnNcHitTest(POINT screenPoint)
{
    return Record("OnNcHitTest", screenPoint) ? ZWnd::OnNcHitTest(screenPoint) : keptResult;
}

void RecordingWindow::OnKeyUp(WPARAM virtualKey, UINT repeatCount, UINT keyFlags)
{
    if (Record("OnKeyUp", virtualKey, repeatCount, keyFlags))
        ZWnd::OnKeyUp(virtualKey, repeatCount, keyFlags);
}

void RecordingWindow::OnKeyDown(WPARAM virtualKey, UINT repeatCount, UINT keyFlags)
{
    if (Record("OnKeyDown", virtualKey, repeatCount, keyFlags))
        ZWnd::OnKeyDown(virtualKey, repeatCount, keyFlags);
}

void RecordingWindow::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    if (Record("OnMenuSelect", item, flags, menu))
        ZWnd::OnMenuSelect(item, flags, menu);
}

bool RecordingWindow::OnNotify(WPARAM id, NMHDR* header, LRESULT* result)
{
    // The answer as it arrives: the dispatcher sets it to 0 first.
    if (Record("OnNotify", id, header, result ? *result : LRESULT(-1)))
        return ZWnd::OnNotify(id, header, result);
    *result = keptNotifyAnswer;
    // Marks the notification as answered, so the value stored through result becomes the message
    // result, even with the flag lowered.
    return true;
}

void RecordingWindow::OnEnterIdle(WPARAM reason, ZWnd* window)
{
    if (Record("OnEnterIdle", reason, window))
        ZWnd::OnEnterIdle(reason, window);
}

// In Keep and Lower mode ZWnd's own handling of the last message is skipped. The table walks do
// not send this one.
void RecordingWindow::OnNcDestroy()
{
    if (Record("OnNcDestroy"))
        ZWnd::OnNcDestroy();
}

void RecordingWindow::OnSysCommand(WPARAM command, int x, int y)
{
    if (Record("OnSysCommand", command, x, y))
        ZWnd::OnSysCommand(command, x, y);
}

void RecordingWindow::OnCommand(UINT id, UINT code)
{
    if (Record("OnCommand", id, code))
        ZWnd::OnCommand(id, code);
}

void RecordingWindow::OnContextMenu(ZWnd* window, int x, int y)
{
    if (Record("OnContextMenu", window, x, y))
        ZWnd::OnContextMenu(window, x, y);
}

// The parameter other is the window named by the message and has nothing to do with
// argumentNames.other, though the rows send that very window and expect it to print as "other".
void RecordingWindow::OnActivate(UINT state, ZWnd* other, bool minimized)
{
    if (Record("OnActivate", state, other, minimized))
        ZWnd::OnActivate(state, other, minimized);
}

void RecordingWindow::OnActivateApp(bool active, LPARAM threadId)
{
    if (Record("OnActivateApp", active, threadId))
        ZWnd::OnActivateApp(active, threadId);
}

void RecordingWindow::OnMove(int x, int y)
{
    if (Record("OnMove", x, y))
        ZWnd::OnMove(x, y);
}

void RecordingWindow::OnClose()
{
    if (Record("OnClose"))
        ZWnd::OnClose();
}

void RecordingWindow::OnTimer(WPARAM id)
{
    if (Record("OnTimer", id))
        ZWnd::OnTimer(id);
}

// Width and height are unsigned, so a high word of 0xFFFF is logged as 65535, whereas OnMove logs
// the same word as -1.
void RecordingWindow::OnSize(WPARAM type, UINT width, UINT height)
{
    if (Record("OnSize", type, width, height))
        ZWnd::OnSize(type, width, height);
}

void RecordingWindow::OnDestroy()
{
    if (Record("OnDestroy"))
        ZWnd::OnDestroy();
}

// systemMenu is true for any nonzero high word of lParam; the rows try 1 and 0x0100.
void RecordingWindow::OnInitMenuPopup(ZMenu* menu, UINT index, bool systemMenu)
{
    if (Record("OnInitMenuPopup", menu, index, systemMenu))
        ZWnd::OnInitMenuPopup(menu, index, systemMenu);
}

void RecordingWindow::OnInitMenu(ZMenu* menu)
{
    if (Record("OnInitMenu", menu))
        ZWnd::OnInitMenu(menu);
}

void RecordingWindow::OnEnterMenuLoop(bool popupMenu)
{
    if (Record("OnEnterMenuLoop", popupMenu))
        ZWnd::OnEnterMenuLoop(popupMenu);
}

void RecordingWindow::OnExitMenuLoop(bool popupMenu)
{
    if (Record("OnExitMenuLoop", popupMenu))
        ZWnd::OnExitMenuLoop(popupMenu);
}

void RecordingWindow::OnDropFiles(HDROP drop)
{
    if (Record("OnDropFiles", drop))
        ZWnd::OnDropFiles(drop);
}

// Like the other mouse handlers it takes signed coordinates, which can be negative on a screen to
// the left of or above the primary one, or during capture.
void RecordingWindow::OnMouseMove(WPARAM keys, int x, int y)
{
    if (Record("OnMouseMove", keys, x, y))
        ZWnd::OnMouseMove(keys, x, y);
}

void RecordingWindow::OnMouseHover(WPARAM keys, int x, int y)
{
    if (Record("OnMouseHover", keys, x, y))
        ZWnd::OnMouseHover(keys, x, y);
}

void RecordingWindow::OnMouseLeave()
{
    if (Record("OnMouseLeave"))
        ZWnd::OnMouseLeave();
}

void RecordingWindow::OnNcMouseHover(WPARAM hitTest, int x, int y)
{
    if (Record("OnNcMouseHover", hitTest, x, y))
        ZWnd::OnNcMouseHover(hitTest, x, y);
}

void RecordingWindow::OnNcMouseLeave()
{
    if (Record("OnNcMouseLeave"))
        ZWnd::OnNcMouseLeave();
}

void RecordingWindow::OnLButtonDown(WPARAM keys, int x, int y)
{
    if (Record("OnLButtonDown", keys, x, y))
        ZWnd::OnLButtonDown(keys, x, y);
}

void RecordingWindow::OnRButtonDown(WPARAM keys, int x, int y)
{
    if (Record("OnRButtonDown", keys, x, y))
        ZWnd::OnRButtonDown(keys, x, y);
}

void RecordingWindow::OnMButtonDown(WPARAM keys, int x, int y)
{
    if (Record("OnMButtonDown", keys, x, y))
        ZWnd::OnMButtonDown(keys, x, y);
}

void RecordingWindow::OnLButtonUp(WPARAM keys, int x, int y)
{
    if (Record("OnLButtonUp", keys, x, y))
        ZWnd::OnLButtonUp(keys, x, y);
}

void RecordingWindow::OnRButtonUp(WPARAM keys, int x, int y)
{
    if (Record("OnRButtonUp", keys, x, y))
        ZWnd::OnRButtonUp(keys, x, y);
}

void RecordingWindow::OnMButtonUp(WPARAM keys, int x, int y)
{
    if (Record("OnMButtonUp", keys, x, y))
        ZWnd::OnMButtonUp(keys, x, y);
}

void RecordingWindow::OnLButtonDblClk(WPARAM keys, int x, int y)
{
    if (Record("OnLButtonDblClk", keys, x, y))
        ZWnd::OnLButtonDblClk(keys, x, y);
}

void RecordingWindow::OnRButtonDblClk(WPARAM keys, int x, int y)
{
    if (Record("OnRButtonDblClk", keys, x, y))
        ZWnd::OnRButtonDblClk(keys, x, y);
}

void RecordingWindow::OnMButtonDblClk(WPARAM keys, int x, int y)
{
    if (Record("OnMButtonDblClk", keys, x, y))
        ZWnd::OnMButtonDblClk(keys, x, y);
}

void RecordingWindow::OnSysColorChange()
{
    if (Record("OnSysColorChange"))
        ZWnd::OnSysColorChange();
}

// scrollBar is logged as "null" when the message carries no control, as with a window's own scroll
// bar.
void RecordingWindow::OnVScroll(UINT code, UINT position, ZWnd* scrollBar)
{
    if (Record("OnVScroll", code, position, scrollBar))
        ZWnd::OnVScroll(code, position, scrollBar);
}

void RecordingWindow::OnHScroll(UINT code, UINT position, ZWnd* scrollBar)
{
    if (Record("OnHScroll", code, position, scrollBar))
        ZWnd::OnHScroll(code, position, scrollBar);
}

// The rows expect 0 for this message, so keptResult serves to show that the dispatcher drops the
// handler's return value.
LRESULT RecordingWindow::OnPrint(ZDC* dc, LPARAM options)
{
    return Record("OnPrint", dc, options) ? ZWnd::OnPrint(dc, options) : keptResult;
}

LRESULT RecordingWindow::OnPrintClient(ZDC* dc, LPARAM options)
{
    return Record("OnPrintClient", dc, options) ? ZWnd::OnPrintClient(dc, options) : keptResult;
}

bool RecordingWindow::OnQueryNewPalette()
{
    return Record("OnQueryNewPalette") ? ZWnd::OnQueryNewPalette() : true;
}

// One row passes a number that is no window and expects "empty": an object without a handle, not a
// null pointer.
void RecordingWindow::OnPaletteChanged(ZWnd* changer)
{
    if (Record("OnPaletteChanged", changer))
        ZWnd::OnPaletteChanged(changer);
}

void RecordingWindow::OnPaletteIsChanging(ZWnd* changer)
{
    if (Record("OnPaletteIsChanging", changer))
        ZWnd::OnPaletteIsChanging(changer);
}
