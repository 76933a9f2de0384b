// The default message handlers of ZWnd. Marking a message unhandled sends it
// on to default processing once the handler returns (see MessageTable.h).
#include "../ZDC.h"
#include "../ZMenu.h"
#include "ZWnd.h"

bool ZWnd::WantsOwnerDraw()
{
    return false;
}

void ZWnd::DeleteItem(DELETEITEMSTRUCT*)
{
}

void ZWnd::DrawItem(DRAWITEMSTRUCT*, ZDC*)
{
}

void ZWnd::MeasureItem(MEASUREITEMSTRUCT*)
{
}

// A control object that asks for owner drawing gets its items from here.
void ZWnd::OnDeleteItem(WPARAM, DELETEITEMSTRUCT* item)
{
    SetHandled(false);
    if (!item)
        return;
    ZWnd* control = LookupWindow(item->hwndItem);
    if (control && control->WantsOwnerDraw()) {
        control->DeleteItem(item);
        SetHandled(true);
    }
}

void ZWnd::OnDrawItem(WPARAM, DRAWITEMSTRUCT* item, ZDC* dc)
{
    SetHandled(false);
    if (!item)
        return;
    ZWnd* control = LookupWindow(item->hwndItem);
    if (control && control->WantsOwnerDraw()) {
        control->DrawItem(item, dc);
        SetHandled(true);
    }
}

void ZWnd::OnMeasureItem(WPARAM id, MEASUREITEMSTRUCT* item)
{
    SetHandled(false);
    if (!item)
        return;
    // The structure names no window: the control is the child with this id.
    ZWnd* control = LookupWindow(GetDlgItem(handleRef, static_cast<int>(id)));
    if (control && control->WantsOwnerDraw()) {
        control->MeasureItem(item);
        SetHandled(true);
    }
}

bool ZWnd::CanClose()
{
    return true;
}

void ZWnd::OnFinalDestroy()
{
}

void ZWnd::OnHotKey(WPARAM, UINT, UINT)
{
    SetHandled(false);
}

void ZWnd::OnAppCommand(ZWnd*, UINT, UINT, UINT)
{
    SetHandled(false);
}

// The dispatcher passes the message on once more, since the flag is down,
// and returns that second result.
LRESULT ZWnd::OnGetDlgCode()
{
    SetHandled(false);
    return DefaultProc();
}

bool ZWnd::OnSetCursor(ZWnd*, UINT, UINT)
{
    SetHandled(false);
    return false;
}

void ZWnd::OnSetFocus(ZWnd*)
{
    SetHandled(false);
}

void ZWnd::OnKillFocus(ZWnd*)
{
    SetHandled(false);
}

void ZWnd::OnSettingChange(WPARAM, LPARAM)
{
    SetHandled(false);
}

void ZWnd::OnDrawClipboard()
{
    SetHandled(false);
}

void ZWnd::OnChangeCbChain(ZWnd*, ZWnd*)
{
    SetHandled(false);
}

bool ZWnd::OnMouseWheel(UINT, int, int, int)
{
    SetHandled(false);
    return false;
}

bool ZWnd::OnCreate(CREATESTRUCTW*)
{
    SetHandled(false);
    return true;
}

// As OnGetDlgCode: the message meets default processing twice.
LRESULT ZWnd::OnCtlColor(ZDC*, ZWnd*, int)
{
    SetHandled(false);
    return DefaultProc();
}

void ZWnd::OnPaint()
{
    SetHandled(false);
}

void ZWnd::OnNcPaint()
{
    SetHandled(false);
}

bool ZWnd::EraseBackground(ZDC*)
{
    SetHandled(false);
    return false;
}

bool ZWnd::OnEraseBkgnd(ZDC* dc)
{
    return EraseBackground(dc);
}

void ZWnd::OnShowWindow(bool, LPARAM)
{
    SetHandled(false);
}

LRESULT ZWnd::OnNcCalcSize(bool, LPARAM)
{
    SetHandled(false);
    return 0;
}

void ZWnd::OnWindowPosChanging(WINDOWPOS*)
{
    SetHandled(false);
}

void ZWnd::OnWindowPosChanged(WINDOWPOS*)
{
    SetHandled(false);
}

// The dispatcher does no default processing for these four: their defaults do it.
LRESULT ZWnd::OnGetIcon(WPARAM)
{
    return DefaultProc();
}

LRESULT ZWnd::OnNcHitTest(POINT)
{
    return DefaultProc();
}

void ZWnd::OnKeyUp(WPARAM, UINT, UINT)
{
}

void ZWnd::OnKeyDown(WPARAM, UINT, UINT)
{
}

void ZWnd::OnMenuSelect(UINT, UINT, HMENU)
{
    SetHandled(false);
}

bool ZWnd::OnNotify(WPARAM, NMHDR*, LRESULT*)
{
    SetHandled(false);
    return false;
}

void ZWnd::OnEnterIdle(WPARAM, ZWnd*)
{
    SetHandled(false);
}

void ZWnd::OnNcDestroy()
{
    SetHandled(false);
}

void ZWnd::OnSysCommand(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnCommand(UINT, UINT)
{
    SetHandled(false);
}

void ZWnd::OnContextMenu(ZWnd*, int, int)
{
}

void ZWnd::OnActivate(UINT, ZWnd*, bool)
{
    SetHandled(false);
}

void ZWnd::OnActivateApp(bool, LPARAM)
{
    SetHandled(false);
}

void ZWnd::OnMove(int, int)
{
    SetHandled(false);
}

void ZWnd::OnClose()
{
    SetHandled(false);
}

void ZWnd::OnTimer(WPARAM)
{
}

void ZWnd::OnSize(WPARAM, UINT, UINT)
{
    SetHandled(false);
}

void ZWnd::OnDestroy()
{
}

void ZWnd::OnInitMenuPopup(ZMenu*, UINT, bool)
{
    SetHandled(false);
}

void ZWnd::OnInitMenu(ZMenu*)
{
    SetHandled(false);
}

void ZWnd::OnEnterMenuLoop(bool)
{
    SetHandled(false);
}

void ZWnd::OnExitMenuLoop(bool)
{
    SetHandled(false);
}

void ZWnd::OnDropFiles(HDROP)
{
    SetHandled(false);
}

void ZWnd::OnMouseMove(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnMouseHover(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnMouseLeave()
{
    SetHandled(false);
}

void ZWnd::OnNcMouseHover(WPARAM, int, int)
{
}

void ZWnd::OnNcMouseLeave()
{
    SetHandled(false);
}

void ZWnd::OnLButtonDown(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnRButtonDown(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnMButtonDown(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnLButtonUp(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnRButtonUp(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnMButtonUp(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnLButtonDblClk(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnRButtonDblClk(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnMButtonDblClk(WPARAM, int, int)
{
    SetHandled(false);
}

void ZWnd::OnSysColorChange()
{
    SetHandled(false);
}

void ZWnd::OnVScroll(UINT, UINT, ZWnd*)
{
}

void ZWnd::OnHScroll(UINT, UINT, ZWnd*)
{
}

LRESULT ZWnd::OnPrint(ZDC*, LPARAM)
{
    return DefaultProc();
}

LRESULT ZWnd::OnPrintClient(ZDC*, LPARAM)
{
    return DefaultProc();
}

bool ZWnd::OnQueryNewPalette()
{
    SetHandled(false);
    return false;
}

void ZWnd::OnPaletteChanged(ZWnd*)
{
    SetHandled(false);
}

void ZWnd::OnPaletteIsChanging(ZWnd*)
{
    SetHandled(false);
}
