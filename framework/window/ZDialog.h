#pragma once

#include "ZWnd.h"

// Keys of waitingDialogs: a dialog waits under the current value, which
// advances by one at each binding and starts again at 0 after 65,535.
extern int dialogSequence;

// A window made by the dialog manager from a dialog template of the
// program's resources, run modally (DoModal) or modelessly (CreateModeless).
// The object is bound to its window on the window's first message, by
// subclassing; from then on its messages reach WindowProc like any window's,
// and default processing hands them on to the dialog manager.
class ZDialog : public ZWnd {
public:
    // Loads template templateId; parent is the owner and the window to centre on.
    ZDialog(HWND parent, int templateId);
    ~ZDialog() override;

    // A dialog is never made through CreateWindowExW: both refuse.
    bool Create(LPCWSTR className, LPCWSTR windowName, DWORD style, DWORD exStyle, int x, int y, int width, int height,
                HWND parent, HMENU menu, LPVOID param) override;
    bool CreateEx(LPCWSTR className, LPCWSTR windowName, DWORD style, DWORD exStyle, int x, int y, int width,
                  int height, HWND parent, HMENU menu, LPVOID param) override;
    // WM_INITDIALOG goes to OnInitDialog alone; every other message to ZWnd's dispatcher.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // OK and Cancel (ids 1 and 2, code 0) call OnOK and OnCancel; the
    // command then goes on to the dialog manager as well.
    void OnCommand(UINT id, UINT code) override;

    // Starts the dialog without waiting for it; true when it got a window.
    // False without a template, and while the object still holds a window.
    virtual bool CreateModeless(LPARAM initParam);
    // Runs the dialog and returns what was given to EndDialog; 0 without a
    // template, -1 when the dialog manager fails or the object still holds a window.
    virtual INT_PTR DoModal(LPARAM initParam);
    // Ends the dialog: modal with result, modeless by destroying its window.
    virtual bool EndDialog(INT_PTR result);
    // Centres the dialog over its parent (or the screen); true lets the
    // dialog manager put the focus on the first control.
    virtual bool OnInitDialog();
    // WM_NEXTDLGCTL as the dialog manager receives it; does nothing.
    virtual void OnNextDlgCtl(WPARAM control, bool isHandle);
    virtual void OnOK();
    virtual void OnCancel();

    void LoadTemplate(HWND parent, int templateId);
    void SetTemplate(HWND parent, const void* templateData);
    // Makes this object the one that the next new dialog window binds to.
    void RegisterWaitingDialog();

    bool HasTemplate() const { return hasTemplate; }
    HWND GetParentWindow() const { return parentWnd; }

    // The dialog procedure handed to the dialog manager.
    static INT_PTR CALLBACK DialogProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    const void* dialogTemplate = nullptr;
    HWND parentWnd = nullptr;
    bool isModal = false;
    bool hasTemplate = false;
};

// The data of resource name of type type in module (null: this program), or
// null when it is missing; size, when given, receives its size in bytes.
const void* LoadResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size = nullptr);
