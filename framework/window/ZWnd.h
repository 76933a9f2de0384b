#pragma once

#include <windows.h>

#include "../ZHandle.h"
#include "../ZString.h"

class ZDC;
class ZMenu;

// Keys of waitingWindows: an object waits under the current value, which
// advances by one at each binding and runs from 0 to 16,777,214.
extern int windowSequence;

// A window object. It never owns its window: it is bound to one either by
// subclassing (Subclass) or by creating a window of a class whose procedure
// is WindowProcEntry (CreateEx), and from then on every message of the
// window reaches WindowProc and its virtual handlers. An object must stay
// alive while it is bound or waiting for its first message.
class ZWnd : public ZHandle<HWND> {
public:
    ZWnd() : handleRef(handle) {}
    // Forgets a registration that is still waiting; a binding stays as it is.
    ~ZWnd() override;

    // False when h is not a window; does not bind.
    bool Attach(HWND h) override;
    // Ends the binding, whichever way it was made, and empties the object.
    HWND Detach() override;
    // Asks the window to close as its system menu would; always true.
    bool Close() override;
    // As CreateEx.
    virtual bool Create(LPCWSTR className, LPCWSTR windowName, DWORD style, DWORD exStyle, int x, int y, int width,
                        int height, HWND parent, HMENU menu, LPVOID param);
    // Creates a window and binds the object to it on the window's first
    // message; style comes before the extended style. True when a window was
    // made, even when its class does not use WindowProcEntry (the object
    // then keeps waiting with a null handle).
    virtual bool CreateEx(LPCWSTR className, LPCWSTR windowName, DWORD style, DWORD exStyle, int x, int y, int width,
                          int height, HWND parent, HMENU menu, LPVOID param);
    // DestroyWindow; the binding ends inside it, with WM_NCDESTROY.
    virtual bool Destroy();
    // Binds the object to the window it holds by putting WindowProcEntry in
    // front of the window's procedure.
    virtual bool Subclass();
    // Puts the saved procedure back and ends the binding; null (and nothing
    // changed) when the object has not subclassed its window.
    virtual HWND Unsubclass();
    virtual bool SetText(const wchar_t* text);
    virtual ZString GetText();
    virtual RECT GetClientRect();
    // Covers the parent's client area.
    virtual void FillParent();

    // Owner-drawn items of a control object, passed on by the parent.
    virtual bool WantsOwnerDraw();
    virtual void DeleteItem(DELETEITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item, ZDC* dc);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void OnDeleteItem(WPARAM id, DELETEITEMSTRUCT* item);
    virtual void OnDrawItem(WPARAM id, DRAWITEMSTRUCT* item, ZDC* dc);
    virtual void OnMeasureItem(WPARAM id, MEASUREITEMSTRUCT* item);

    // Passes the remembered message (defMessage, defWParam, defLParam) to the
    // saved procedure, or to DefWindowProcW when there is none.
    virtual LRESULT DefaultProc();
    // The dispatcher: every message of the bound window arrives here.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Idle hook for the application's idle windows; true asks for more idle calls.
    virtual bool OnIdle();
    // Asked by Subclass before it changes anything; false refuses.
    virtual bool PreSubclass();
    // False refuses WM_CLOSE.
    virtual bool CanClose();
    // The last call for a window, after its binding has ended; the object may delete itself here.
    virtual void OnFinalDestroy();

    // Message handlers. The defaults that mark the message unhandled let it
    // take its default course; an override that does not call the base keeps
    // the message handled.
    virtual void OnHotKey(WPARAM id, UINT modifiers, UINT virtualKey);
    virtual void OnAppCommand(ZWnd* window, UINT command, UINT device, UINT keys);
    virtual LRESULT OnGetDlgCode();
    virtual bool OnSetCursor(ZWnd* window, UINT hitTest, UINT mouseMessage);
    virtual void OnSetFocus(ZWnd* lostFocus);
    virtual void OnKillFocus(ZWnd* getsFocus);
    virtual void OnSettingChange(WPARAM wParam, LPARAM lParam);
    virtual void OnDrawClipboard();
    virtual void OnChangeCbChain(ZWnd* removed, ZWnd* next);
    virtual bool OnMouseWheel(UINT keys, int delta, int x, int y);
    virtual bool OnCreate(CREATESTRUCTW* create);
    // kind is one of the CTLCOLOR_ values 1 to 6; the result is a brush.
    virtual LRESULT OnCtlColor(ZDC* dc, ZWnd* control, int kind);
    virtual void OnPaint();
    virtual void OnNcPaint();
    virtual bool EraseBackground(ZDC* dc);
    virtual bool OnEraseBkgnd(ZDC* dc);
    virtual void OnShowWindow(bool shown, LPARAM status);
    virtual LRESULT OnNcCalcSize(bool calcValidRects, LPARAM lParam);
    virtual void OnWindowPosChanging(WINDOWPOS* position);
    virtual void OnWindowPosChanged(WINDOWPOS* position);
    virtual LRESULT OnGetIcon(WPARAM kind);
    virtual LRESULT OnNcHitTest(POINT screenPoint);
    virtual void OnKeyUp(WPARAM virtualKey, UINT repeatCount, UINT keyFlags);
    virtual void OnKeyDown(WPARAM virtualKey, UINT repeatCount, UINT keyFlags);
    virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    // True answers the message with *result (0 unless the handler sets it).
    virtual bool OnNotify(WPARAM id, NMHDR* header, LRESULT* result);
    virtual void OnEnterIdle(WPARAM reason, ZWnd* window);
    virtual void OnNcDestroy();
    virtual void OnSysCommand(WPARAM command, int x, int y);
    virtual void OnCommand(UINT id, UINT code);
    virtual void OnContextMenu(ZWnd* window, int x, int y);
    virtual void OnActivate(UINT state, ZWnd* other, bool minimized);
    virtual void OnActivateApp(bool active, LPARAM threadId);
    virtual void OnMove(int x, int y);
    virtual void OnClose();
    virtual void OnTimer(WPARAM id);
    virtual void OnSize(WPARAM type, UINT width, UINT height);
    virtual void OnDestroy();
    virtual void OnInitMenuPopup(ZMenu* menu, UINT index, bool systemMenu);
    virtual void OnInitMenu(ZMenu* menu);
    virtual void OnEnterMenuLoop(bool popupMenu);
    virtual void OnExitMenuLoop(bool popupMenu);
    virtual void OnDropFiles(HDROP drop);
    virtual void OnMouseMove(WPARAM keys, int x, int y);
    virtual void OnMouseHover(WPARAM keys, int x, int y);
    virtual void OnMouseLeave();
    virtual void OnNcMouseHover(WPARAM hitTest, int x, int y);
    virtual void OnNcMouseLeave();
    virtual void OnLButtonDown(WPARAM keys, int x, int y);
    virtual void OnRButtonDown(WPARAM keys, int x, int y);
    virtual void OnMButtonDown(WPARAM keys, int x, int y);
    virtual void OnLButtonUp(WPARAM keys, int x, int y);
    virtual void OnRButtonUp(WPARAM keys, int x, int y);
    virtual void OnMButtonUp(WPARAM keys, int x, int y);
    virtual void OnLButtonDblClk(WPARAM keys, int x, int y);
    virtual void OnRButtonDblClk(WPARAM keys, int x, int y);
    virtual void OnMButtonDblClk(WPARAM keys, int x, int y);
    virtual void OnSysColorChange();
    virtual void OnVScroll(UINT code, UINT position, ZWnd* scrollBar);
    virtual void OnHScroll(UINT code, UINT position, ZWnd* scrollBar);
    virtual LRESULT OnPrint(ZDC* dc, LPARAM options);
    virtual LRESULT OnPrintClient(ZDC* dc, LPARAM options);
    virtual bool OnQueryNewPalette();
    virtual void OnPaletteChanged(ZWnd* changer);
    virtual void OnPaletteIsChanging(ZWnd* changer);

    // Window utilities.
    bool MoveWindow(int x, int y, int width, int height, bool repaint);
    bool MoveWindow(const RECT& rect, bool repaint);
    // Centres the window over reference (null: the parent, else the screen);
    // what SetWindowPos returned, or 0 when the window was not moved.
    int CenterWindow(HWND reference);
    // WinHelpW with the application's help file; data comes before command.
    bool WinHelp(ULONG_PTR data, UINT command);

    // The window procedure of every bound window.
    static LRESULT CALLBACK WindowProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The object bound to window, or null; never makes one.
    static ZWnd* LookupWindow(HWND window);
    // The bound object, else a temporary ZWnd (deleted when the window
    // procedure call it was made in returns, else after the current pass of
    // the message loop); null for a null handle.
    static ZWnd* WindowFromHandle(HWND window);
    // A new temporary object for the handle; null for a null handle.
    static ZMenu* MenuFromHandle(HMENU menu);
    static ZDC* DCFromHandle(HDC dc);

protected:
    // DefWindowProcW on the object's window.
    LRESULT CallDefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Marks the message of the innermost dispatch running for this window
    // handled or unhandled; outside a dispatch it does nothing.
    void SetHandled(bool handled);

    HWND& handleRef;
    // The procedure that Subclass replaced; null when not subclassed.
    WNDPROC prevWndProc = nullptr;
    // The message that DefaultProc passes on.
    UINT defMessage = 0;
    WPARAM defWParam = 0;
    LPARAM defLParam = 0;

private:
    // WindowProcEntry's work: binds a waiting object and calls its WindowProc.
    static LRESULT EnterWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT DefaultProcessing(ZWnd* window, HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT EndBindingOnNcDestroy(ZWnd* window, HWND handle, WPARAM wParam, LPARAM lParam);
    // WinHelp for a window the object may no longer hold.
    static bool WinHelpFor(HWND window, ULONG_PTR data, UINT command);
    static void ForgetWaiting(ZWnd* window);
    bool IsBound() const;
    void RemoveBinding(HWND window);
};
