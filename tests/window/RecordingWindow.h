#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "window/ZWnd.h"

// How a RecordingWindow's handlers behave after logging their call.
enum class HandlerMode {
    Base,  // call the ZWnd handler and return its result
    Keep,  // return keptResult (true for bool handlers) and leave the flag raised
    Lower, // mark the message unhandled, then return as Keep does
};

// What LRESULT handlers return in Keep and Lower mode.
const LRESULT keptResult = 0x1234;
// What OnNotify stores as its answer in Keep and Lower mode.
const LRESULT keptNotifyAnswer = 5;

// Names the test gives to the values that arrive in handlers, so that a
// log line reads "OnSetFocus(peer)" rather than a pointer.
struct ArgumentNames {
    HWND other = nullptr;         // a window no object is bound to
    const ZWnd* peer = nullptr;   // an object bound to another window
    const void* buffer = nullptr; // the structure a message points at
};
extern ArgumentNames argumentNames;

// A window object that logs every handler call with its cracked arguments,
// e.g. "OnSize(2,16,65535)".
class RecordingWindow : public ZWnd {
public:
    explicit RecordingWindow(HandlerMode mode = HandlerMode::Base) : mode(mode) {}

    HandlerMode mode;
    std::vector<std::string> calls;

    std::string Calls() const;

    void OnDeleteItem(WPARAM id, DELETEITEMSTRUCT* item) override;
    void OnDrawItem(WPARAM id, DRAWITEMSTRUCT* item, ZDC* dc) override;
    void OnMeasureItem(WPARAM id, MEASUREITEMSTRUCT* item) override;
    void OnHotKey(WPARAM id, UINT modifiers, UINT virtualKey) override;
    void OnAppCommand(ZWnd* window, UINT command, UINT device, UINT keys) override;
    LRESULT OnGetDlgCode() override;
    bool OnSetCursor(ZWnd* window, UINT hitTest, UINT mouseMessage) override;
    void OnSetFocus(ZWnd* lostFocus) override;
    void OnKillFocus(ZWnd* getsFocus) override;
    void OnSettingChange(WPARAM wParam, LPARAM lParam) override;
    void OnDrawClipboard() override;
    void OnChangeCbChain(ZWnd* removed, ZWnd* next) override;
    bool OnMouseWheel(UINT keys, int delta, int x, int y) override;
    bool OnCreate(CREATESTRUCTW* create) override;
    LRESULT OnCtlColor(ZDC* dc, ZWnd* control, int kind) override;
    void OnPaint() override;
    void OnNcPaint() override;
    bool OnEraseBkgnd(ZDC* dc) override;
    void OnShowWindow(bool shown, LPARAM status) override;
    LRESULT OnNcCalcSize(bool calcValidRects, LPARAM lParam) override;
    void OnWindowPosChanging(WINDOWPOS* position) override;
    void OnWindowPosChanged(WINDOWPOS* position) override;
    LRESULT OnGetIcon(WPARAM kind) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    void OnKeyUp(WPARAM virtualKey, UINT repeatCount, UINT keyFlags) override;
    void OnKeyDown(WPARAM virtualKey, UINT repeatCount, UINT keyFlags) override;
    void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
    bool OnNotify(WPARAM id, NMHDR* header, LRESULT* result) override;
    void OnEnterIdle(WPARAM reason, ZWnd* window) override;
    void OnNcDestroy() override;
    void OnSysCommand(WPARAM command, int x, int y) override;
    void OnCommand(UINT id, UINT code) override;
    void OnContextMenu(ZWnd* window, int x, int y) override;
    void OnActivate(UINT state, ZWnd* other, bool minimized) override;
    void OnActivateApp(bool active, LPARAM threadId) override;
    void OnMove(int x, int y) override;
    void OnClose() override;
    void OnTimer(WPARAM id) override;
    void OnSize(WPARAM type, UINT width, UINT height) override;
    void OnDestroy() override;
    void OnInitMenuPopup(ZMenu* menu, UINT index, bool systemMenu) override;
    void OnInitMenu(ZMenu* menu) override;
    void OnEnterMenuLoop(bool popupMenu) override;
    void OnExitMenuLoop(bool popupMenu) override;
    void OnDropFiles(HDROP drop) override;
    void OnMouseMove(WPARAM keys, int x, int y) override;
    void OnMouseHover(WPARAM keys, int x, int y) override;
    void OnMouseLeave() override;
    void OnNcMouseHover(WPARAM hitTest, int x, int y) override;
    void OnNcMouseLeave() override;
    void OnLButtonDown(WPARAM keys, int x, int y) override;
    void OnRButtonDown(WPARAM keys, int x, int y) override;
    void OnMButtonDown(WPARAM keys, int x, int y) override;
    void OnLButtonUp(WPARAM keys, int x, int y) override;
    void OnRButtonUp(WPARAM keys, int x, int y) override;
    void OnMButtonUp(WPARAM keys, int x, int y) override;
    void OnLButtonDblClk(WPARAM keys, int x, int y) override;
    void OnRButtonDblClk(WPARAM keys, int x, int y) override;
    void OnMButtonDblClk(WPARAM keys, int x, int y) override;
    void OnSysColorChange() override;
    void OnVScroll(UINT code, UINT position, ZWnd* scrollBar) override;
    void OnHScroll(UINT code, UINT position, ZWnd* scrollBar) override;
    LRESULT OnPrint(ZDC* dc, LPARAM options) override;
    LRESULT OnPrintClient(ZDC* dc, LPARAM options) override;
    bool OnQueryNewPalette() override;
    void OnPaletteChanged(ZWnd* changer) override;
    void OnPaletteIsChanging(ZWnd* changer) override;

private:
    // Logs the call and, in Lower mode, marks the message unhandled; true
    // when the base handler is to be called.
    template <typename... Args>
    bool Record(const char* name, const Args&... args);
};
