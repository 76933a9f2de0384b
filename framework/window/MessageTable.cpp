// The dispatcher's message table: for every handled message, the rule for its
// result and the cracker that turns wParam and lParam into the handler's
// arguments. Each row shows the handler's signature above it.
#include "MessageTable.h"

#include "../ZDC.h"
#include "../ZMenu.h"
#include "ZWinControl.h"
#include "ZWnd.h"

namespace {

using Rule = ResultRule;

// The low and high words of wParam or lParam, unsigned. On 64-bit only the
// low 32 bits carry the words.
constexpr UINT Low(ULONG_PTR value)
{
    return static_cast<UINT>(value & 0xFFFF);
}

constexpr UINT High(ULONG_PTR value)
{
    return static_cast<UINT>((value >> 16) & 0xFFFF);
}

// Coordinates are signed 16-bit numbers: a point left of or above the
// window comes as 0xFFFF and up.
constexpr int X(LPARAM lParam)
{
    return static_cast<short>(Low(static_cast<ULONG_PTR>(lParam)));
}

constexpr int Y(LPARAM lParam)
{
    return static_cast<short>(High(static_cast<ULONG_PTR>(lParam)));
}

ZWnd* Window(ULONG_PTR value)
{
    return ZWnd::WindowFromHandle(reinterpret_cast<HWND>(value));
}

ZDC* DC(ULONG_PTR value)
{
    return ZWnd::DCFromHandle(reinterpret_cast<HDC>(value));
}

ZMenu* Menu(ULONG_PTR value)
{
    return ZWnd::MenuFromHandle(reinterpret_cast<HMENU>(value));
}

template <typename T>
T* Pointer(LPARAM lParam)
{
    return reinterpret_cast<T*>(lParam);
}

HandlerReply Done()
{
    return {};
}

HandlerReply Value(LRESULT value)
{
    return {value, true};
}

HandlerReply Answer(bool answer)
{
    return {answer ? 1 : 0, answer};
}

// A control's object when it is a ZWinControl; item messages go to it first.
ZWinControl* ControlObject(HWND control)
{
    return dynamic_cast<ZWinControl*>(ZWnd::LookupWindow(control));
}

HandlerReply CtlColor(ZWnd& w, WPARAM wp, LPARAM lp, int kind)
{
    return Value(w.OnCtlColor(DC(wp), Window(static_cast<ULONG_PTR>(lp)), kind));
}

} // namespace

// Handlers take wParam as WPARAM where the row passes it whole, and lParam
// as LPARAM; words of either arrive as UINT.
constexpr MessageRow messageTable[] = {
    // bool OnCreate(CREATESTRUCTW*)
    {WM_CREATE, Rule::Create,
     [](ZWnd& w, WPARAM, LPARAM lp) { return Answer(w.OnCreate(Pointer<CREATESTRUCTW>(lp))); }},
    // void OnDestroy()
    {WM_DESTROY, Rule::Destroy, [](ZWnd& w, WPARAM, LPARAM) { w.OnDestroy(); return Done(); }},
    // void OnMove(int x, int y)
    {WM_MOVE, Rule::ZeroIfHandled, [](ZWnd& w, WPARAM, LPARAM lp) { w.OnMove(X(lp), Y(lp)); return Done(); }},
    // void OnSize(WPARAM type, UINT width, UINT height)
    {WM_SIZE, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnSize(wp, Low(lp), High(lp)); return Done(); }},
    // void OnActivate(UINT state, ZWnd* other, bool minimized)
    {WM_ACTIVATE, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnActivate(Low(wp), Window(lp), High(wp) != 0); return Done(); }},
    // void OnSetFocus(ZWnd* lostFocus)
    {WM_SETFOCUS, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnSetFocus(Window(wp)); return Done(); }},
    // void OnKillFocus(ZWnd* getsFocus)
    {WM_KILLFOCUS, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnKillFocus(Window(wp)); return Done(); }},
    // void OnPaint()
    {WM_PAINT, Rule::ZeroIfHandled, [](ZWnd& w, WPARAM, LPARAM) { w.OnPaint(); return Done(); }},
    // bool CanClose(), then void OnClose()
    {WM_CLOSE, Rule::Close,
     [](ZWnd& w, WPARAM, LPARAM) {
         if (!w.CanClose())
             return Answer(false);
         w.OnClose();
         return Answer(true);
     }},
    // bool OnEraseBkgnd(ZDC*)
    {WM_ERASEBKGND, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { return Answer(w.OnEraseBkgnd(DC(wp))); }},
    // void OnSysColorChange()
    {WM_SYSCOLORCHANGE, Rule::Default, [](ZWnd& w, WPARAM, LPARAM) { w.OnSysColorChange(); return Done(); }},
    // void OnShowWindow(bool shown, LPARAM status)
    {WM_SHOWWINDOW, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnShowWindow(wp != 0, lp); return Done(); }},
    // void OnSettingChange(WPARAM, LPARAM)
    {WM_SETTINGCHANGE, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnSettingChange(wp, lp); return Done(); }},
    // void OnActivateApp(bool active, LPARAM threadId)
    {WM_ACTIVATEAPP, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnActivateApp(wp != 0, lp); return Done(); }},
    // bool OnSetCursor(ZWnd* window, UINT hitTest, UINT mouseMessage)
    {WM_SETCURSOR, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return Answer(w.OnSetCursor(Window(wp), Low(lp), High(lp))); }},
    // void ZWinControl::DrawItem(DRAWITEMSTRUCT*, ZDC*), then
    // void OnDrawItem(WPARAM id, DRAWITEMSTRUCT*, ZDC* of the structure's hDC)
    {WM_DRAWITEM, Rule::Item,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         DRAWITEMSTRUCT* item = Pointer<DRAWITEMSTRUCT>(lp);
         ZDC* dc = ZWnd::DCFromHandle(item->hDC);
         if (ZWinControl* control = ControlObject(item->hwndItem))
             control->DrawItem(item, dc);
         w.OnDrawItem(wp, item, dc);
         return Done();
     }},
    // void ZWinControl::MeasureItem(MEASUREITEMSTRUCT*), then
    // void OnMeasureItem(WPARAM id, MEASUREITEMSTRUCT*); the control is the child with id wParam
    {WM_MEASUREITEM, Rule::Item,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         MEASUREITEMSTRUCT* item = Pointer<MEASUREITEMSTRUCT>(lp);
         if (ZWinControl* control = ControlObject(GetDlgItem(w.GetHandle(), static_cast<int>(wp))))
             control->MeasureItem(item);
         w.OnMeasureItem(wp, item);
         return Done();
     }},
    // void ZWinControl::DeleteItem(DELETEITEMSTRUCT*), then
    // void OnDeleteItem(WPARAM id, DELETEITEMSTRUCT*)
    {WM_DELETEITEM, Rule::Item,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         DELETEITEMSTRUCT* item = Pointer<DELETEITEMSTRUCT>(lp);
         if (ZWinControl* control = ControlObject(item->hwndItem))
             control->DeleteItem(item);
         w.OnDeleteItem(wp, item);
         return Done();
     }},
    // void OnWindowPosChanging(WINDOWPOS*)
    {WM_WINDOWPOSCHANGING, Rule::Default,
     [](ZWnd& w, WPARAM, LPARAM lp) { w.OnWindowPosChanging(Pointer<WINDOWPOS>(lp)); return Done(); }},
    // void OnWindowPosChanged(WINDOWPOS*)
    {WM_WINDOWPOSCHANGED, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM, LPARAM lp) { w.OnWindowPosChanged(Pointer<WINDOWPOS>(lp)); return Done(); }},
    // bool OnNotify(WPARAM id, NMHDR*, LRESULT* result); the result starts at 0
    {WM_NOTIFY, Rule::Notify,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         HandlerReply reply;
         reply.answered = w.OnNotify(wp, Pointer<NMHDR>(lp), &reply.value);
         return reply;
     }},
    // void OnContextMenu(ZWnd* window, int x, int y)
    {WM_CONTEXTMENU, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnContextMenu(Window(wp), X(lp), Y(lp)); return Done(); }},
    // LRESULT OnGetIcon(WPARAM kind)
    {WM_GETICON, Rule::Result, [](ZWnd& w, WPARAM wp, LPARAM) { return Value(w.OnGetIcon(wp)); }},
    // void OnNcDestroy()
    {WM_NCDESTROY, Rule::NcDestroy, [](ZWnd& w, WPARAM, LPARAM) { w.OnNcDestroy(); return Done(); }},
    // LRESULT OnNcCalcSize(bool calcValidRects, LPARAM)
    {WM_NCCALCSIZE, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return Value(w.OnNcCalcSize(wp != 0, lp)); }},
    // LRESULT OnNcHitTest(POINT screenPoint)
    {WM_NCHITTEST, Rule::Result,
     [](ZWnd& w, WPARAM, LPARAM lp) { return Value(w.OnNcHitTest(POINT{X(lp), Y(lp)})); }},
    // void OnNcPaint()
    {WM_NCPAINT, Rule::ZeroIfHandled, [](ZWnd& w, WPARAM, LPARAM) { w.OnNcPaint(); return Done(); }},
    // LRESULT OnGetDlgCode()
    {WM_GETDLGCODE, Rule::ResultIfHandled, [](ZWnd& w, WPARAM, LPARAM) { return Value(w.OnGetDlgCode()); }},
    // void OnKeyDown(WPARAM virtualKey, UINT repeatCount, UINT keyFlags)
    {WM_KEYDOWN, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnKeyDown(wp, Low(lp), High(lp)); return Done(); }},
    // void OnKeyUp(WPARAM virtualKey, UINT repeatCount, UINT keyFlags)
    {WM_KEYUP, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnKeyUp(wp, Low(lp), High(lp)); return Done(); }},
    // void OnCommand(UINT id, UINT code); lParam, the control, is not passed
    {WM_COMMAND, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnCommand(Low(wp), High(wp)); return Done(); }},
    // void OnSysCommand(WPARAM command, int x, int y)
    {WM_SYSCOMMAND, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnSysCommand(wp, X(lp), Y(lp)); return Done(); }},
    // void OnTimer(WPARAM id)
    {WM_TIMER, Rule::Default, [](ZWnd& w, WPARAM wp, LPARAM) { w.OnTimer(wp); return Done(); }},
    // void OnHScroll(UINT code, UINT position, ZWnd* scrollBar)
    {WM_HSCROLL, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnHScroll(Low(wp), High(wp), Window(lp)); return Done(); }},
    // void OnVScroll(UINT code, UINT position, ZWnd* scrollBar)
    {WM_VSCROLL, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnVScroll(Low(wp), High(wp), Window(lp)); return Done(); }},
    // void OnInitMenu(ZMenu*)
    {WM_INITMENU, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnInitMenu(Menu(wp)); return Done(); }},
    // void OnInitMenuPopup(ZMenu*, UINT index, bool systemMenu)
    {WM_INITMENUPOPUP, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         w.OnInitMenuPopup(Menu(wp), Low(lp), High(lp) != 0);
         return Done();
     }},
    // void OnMenuSelect(UINT item, UINT flags, HMENU)
    {WM_MENUSELECT, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         w.OnMenuSelect(Low(wp), High(wp), reinterpret_cast<HMENU>(lp));
         return Done();
     }},
    // void OnEnterIdle(WPARAM reason, ZWnd* window)
    {WM_ENTERIDLE, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnEnterIdle(wp, Window(lp)); return Done(); }},
    // LRESULT OnCtlColor(ZDC*, ZWnd* control, int kind) for the six kinds, 1 to 6
    {WM_CTLCOLOREDIT, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return CtlColor(w, wp, lp, CTLCOLOR_EDIT); }},
    {WM_CTLCOLORLISTBOX, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return CtlColor(w, wp, lp, CTLCOLOR_LISTBOX); }},
    {WM_CTLCOLORBTN, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return CtlColor(w, wp, lp, CTLCOLOR_BTN); }},
    {WM_CTLCOLORDLG, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return CtlColor(w, wp, lp, CTLCOLOR_DLG); }},
    {WM_CTLCOLORSCROLLBAR, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return CtlColor(w, wp, lp, CTLCOLOR_SCROLLBAR); }},
    {WM_CTLCOLORSTATIC, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return CtlColor(w, wp, lp, CTLCOLOR_STATIC); }},
    // void On...(WPARAM keys, int x, int y) for the mouse move and the nine buttons
    {WM_MOUSEMOVE, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnMouseMove(wp, X(lp), Y(lp)); return Done(); }},
    {WM_LBUTTONDOWN, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnLButtonDown(wp, X(lp), Y(lp)); return Done(); }},
    {WM_LBUTTONUP, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnLButtonUp(wp, X(lp), Y(lp)); return Done(); }},
    {WM_LBUTTONDBLCLK, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnLButtonDblClk(wp, X(lp), Y(lp)); return Done(); }},
    {WM_RBUTTONDOWN, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnRButtonDown(wp, X(lp), Y(lp)); return Done(); }},
    {WM_RBUTTONUP, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnRButtonUp(wp, X(lp), Y(lp)); return Done(); }},
    {WM_RBUTTONDBLCLK, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnRButtonDblClk(wp, X(lp), Y(lp)); return Done(); }},
    {WM_MBUTTONDOWN, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnMButtonDown(wp, X(lp), Y(lp)); return Done(); }},
    {WM_MBUTTONUP, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnMButtonUp(wp, X(lp), Y(lp)); return Done(); }},
    {WM_MBUTTONDBLCLK, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnMButtonDblClk(wp, X(lp), Y(lp)); return Done(); }},
    // bool OnMouseWheel(UINT keys, int delta, int x, int y); the delta is signed
    {WM_MOUSEWHEEL, Rule::ZeroIfAnswered,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         return Answer(w.OnMouseWheel(Low(wp), static_cast<short>(High(wp)), X(lp), Y(lp)));
     }},
    // void OnEnterMenuLoop(bool popupMenu)
    {WM_ENTERMENULOOP, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnEnterMenuLoop(wp != 0); return Done(); }},
    // void OnExitMenuLoop(bool popupMenu)
    {WM_EXITMENULOOP, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnExitMenuLoop(wp != 0); return Done(); }},
    // void OnDropFiles(HDROP)
    {WM_DROPFILES, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnDropFiles(reinterpret_cast<HDROP>(wp)); return Done(); }},
    // void OnNcMouseHover(WPARAM hitTest, int x, int y)
    {WM_NCMOUSEHOVER, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnNcMouseHover(wp, X(lp), Y(lp)); return Done(); }},
    // void OnMouseHover(WPARAM keys, int x, int y)
    {WM_MOUSEHOVER, Rule::Default,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnMouseHover(wp, X(lp), Y(lp)); return Done(); }},
    // void OnNcMouseLeave()
    {WM_NCMOUSELEAVE, Rule::Default, [](ZWnd& w, WPARAM, LPARAM) { w.OnNcMouseLeave(); return Done(); }},
    // void OnMouseLeave()
    {WM_MOUSELEAVE, Rule::Default, [](ZWnd& w, WPARAM, LPARAM) { w.OnMouseLeave(); return Done(); }},
    // void OnDrawClipboard()
    {WM_DRAWCLIPBOARD, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM, LPARAM) { w.OnDrawClipboard(); return Done(); }},
    // void OnChangeCbChain(ZWnd* removed, ZWnd* next)
    {WM_CHANGECBCHAIN, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnChangeCbChain(Window(wp), Window(lp)); return Done(); }},
    // bool OnQueryNewPalette()
    {WM_QUERYNEWPALETTE, Rule::ResultIfHandled,
     [](ZWnd& w, WPARAM, LPARAM) { return Answer(w.OnQueryNewPalette()); }},
    // void OnPaletteIsChanging(ZWnd* changer)
    {WM_PALETTEISCHANGING, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnPaletteIsChanging(Window(wp)); return Done(); }},
    // void OnPaletteChanged(ZWnd* changer)
    {WM_PALETTECHANGED, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM) { w.OnPaletteChanged(Window(wp)); return Done(); }},
    // void OnHotKey(WPARAM id, UINT modifiers, UINT virtualKey)
    {WM_HOTKEY, Rule::ZeroIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { w.OnHotKey(wp, Low(lp), High(lp)); return Done(); }},
    // LRESULT OnPrint(ZDC*, LPARAM options)
    {WM_PRINT, Rule::Zero, [](ZWnd& w, WPARAM wp, LPARAM lp) { return Value(w.OnPrint(DC(wp), lp)); }},
    // LRESULT OnPrintClient(ZDC*, LPARAM options)
    {WM_PRINTCLIENT, Rule::Zero,
     [](ZWnd& w, WPARAM wp, LPARAM lp) { return Value(w.OnPrintClient(DC(wp), lp)); }},
    // void OnAppCommand(ZWnd* window, UINT command, UINT device, UINT keys): the
    // high word of lParam holds the device in its top four bits, the command below
    {WM_APPCOMMAND, Rule::OneIfHandled,
     [](ZWnd& w, WPARAM wp, LPARAM lp) {
         w.OnAppCommand(Window(wp), High(lp) & 0x0FFF, High(lp) & 0xF000, Low(lp));
         return Done();
     }},
};

const std::size_t messageTableSize = sizeof messageTable / sizeof messageTable[0];

namespace {

constexpr bool RowsAscend()
{
    for (std::size_t i = 1; i < sizeof messageTable / sizeof messageTable[0]; ++i) {
        if (messageTable[i - 1].message >= messageTable[i].message)
            return false;
    }
    return true;
}

static_assert(RowsAscend(), "rows in the order of the message numbers, each message once");

constexpr UINT lastRowMessage = WM_APPCOMMAND;

// Row number plus one for every message up to the last handled one: a
// lookup is one load, whatever the message.
struct RowIndex {
    unsigned char rowPlusOne[lastRowMessage + 1];
};

constexpr RowIndex BuildRowIndex()
{
    RowIndex index = {};
    for (std::size_t i = 0; i < sizeof messageTable / sizeof messageTable[0]; ++i)
        index.rowPlusOne[messageTable[i].message] = static_cast<unsigned char>(i + 1);
    return index;
}

constexpr RowIndex rowIndex = BuildRowIndex();
static_assert(sizeof messageTable / sizeof messageTable[0] < 255, "row numbers fit the index");
static_assert(messageTable[sizeof messageTable / sizeof messageTable[0] - 1].message == lastRowMessage,
              "the index reaches the last row");

} // namespace

const MessageRow* FindMessageRow(UINT message)
{
    if (message > lastRowMessage)
        return nullptr;
    const unsigned rowPlusOne = rowIndex.rowPlusOne[message];
    return rowPlusOne ? &messageTable[rowPlusOne - 1] : nullptr;
}
