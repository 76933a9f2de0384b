#include "ZDialog.h"

#include "../ProcessState.h"
#include "CallbackFaultGuard.h"

int dialogSequence = 0;

const void* LoadResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size)
{
    if (!module)
        module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded)
        return nullptr;
    if (size)
        *size = SizeofResource(module, resource);
    return LockResource(loaded);
}

ZDialog::ZDialog(HWND parent, int templateId)
{
    LoadTemplate(parent, templateId);
}

ZDialog::~ZDialog()
{
    // A dialog still waiting for its first message must not be bound after
    // the object is gone.
    ProcessTables().waitingDialogs.EraseValue(this);
}

bool ZDialog::Create(LPCWSTR, LPCWSTR, DWORD, DWORD, int, int, int, int, HWND, HMENU, LPVOID)
{
    return false;
}

bool ZDialog::CreateEx(LPCWSTR, LPCWSTR, DWORD, DWORD, int, int, int, int, HWND, HMENU, LPVOID)
{
    return false;
}

void ZDialog::LoadTemplate(HWND parent, int templateId)
{
    hasTemplate = false;
    const void* found = LoadResourceData(GetResourceHandle(), MAKEINTRESOURCEW(LOWORD(templateId)), RT_DIALOG);
    if (found)
        SetTemplate(parent, found);
}

void ZDialog::SetTemplate(HWND parent, const void* templateData)
{
    parentWnd = parent;
    dialogTemplate = templateData;
    hasTemplate = true;
}

void ZDialog::RegisterWaitingDialog()
{
    if (dialogSequence == 0xFFFF)
        dialogSequence = 0;
    ProcessTables().waitingDialogs.Set(dialogSequence, this);
}

INT_PTR ZDialog::DoModal(LPARAM initParam)
{
    if (!hasTemplate)
        return 0;
    // The dialog procedure binds no object that still holds a window: the
    // dialog would run with nothing bound to it.
    if (handleRef)
        return -1;
    RegisterWaitingDialog();
    isModal = true;
    return DialogBoxIndirectParamW(GetResourceHandle(), static_cast<const DLGTEMPLATE*>(dialogTemplate), parentWnd,
                                   DialogProcEntry, initParam);
}

bool ZDialog::CreateModeless(LPARAM initParam)
{
    if (!hasTemplate || handleRef)
        return false;
    RegisterWaitingDialog();
    isModal = false;
    return CreateDialogIndirectParamW(GetResourceHandle(), static_cast<const DLGTEMPLATE*>(dialogTemplate), parentWnd,
                                      DialogProcEntry, initParam) != nullptr;
}

bool ZDialog::EndDialog(INT_PTR result)
{
    if (isModal)
        return ::EndDialog(handleRef, result) != FALSE;
    return Destroy();
}

LRESULT ZDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager takes this result as a dialog procedure's: true
    // lets it set the focus. The message gets no default processing.
    if (message == WM_INITDIALOG)
        return OnInitDialog() ? TRUE : FALSE;
    return ZWnd::WindowProc(message, wParam, lParam);
}

void ZDialog::OnCommand(UINT id, UINT code)
{
    if (code == 0) {
        if (id == IDOK)
            OnOK();
        else if (id == IDCANCEL)
            OnCancel();
    }
    ZWnd::OnCommand(id, code);
}

bool ZDialog::OnInitDialog()
{
    CenterWindow(parentWnd);
    return true;
}

void ZDialog::OnNextDlgCtl(WPARAM, bool)
{
}

void ZDialog::OnOK()
{
    EndDialog(IDOK);
}

void ZDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

INT_PTR CALLBACK ZDialog::DialogProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ZWnd* bound = LookupWindow(window)) {
        if (message == WM_NEXTDLGCTL) {
            if (auto* dialog = dynamic_cast<ZDialog*>(bound))
                dialog->OnNextDlgCtl(wParam, LOWORD(lParam) != 0);
        }
        // Every message that reaches the dialog procedure has been through
        // the dispatcher already: the dialog manager does the rest.
        return FALSE;
    }

    ZTable<int, ZDialog*>& waiting = ProcessTables().waitingDialogs;
    ZDialog* const* entry = waiting.Find(dialogSequence);
    if (!entry || (*entry)->handleRef)
        return FALSE;

    ZDialog* dialog = *entry;
    waiting.Erase(dialogSequence);
    dialog->handleRef = window;
    dialog->Subclass();
    // The guard of WindowProcEntry, which every later message passes: a fault
    // in the handler of this first one ends the program as in any other.
    const CallbackFaultGuard faultsEndHere;
    const LRESULT result = dialog->WindowProc(message, wParam, lParam);
    ++dialogSequence;
    return result;
}
