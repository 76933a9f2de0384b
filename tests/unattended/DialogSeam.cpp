// Linked into the utility with the registry seam: a dialog that cannot be
// made, each as Windows and Wine fail it themselves, as
// GLYPHASSOC_SEAM_DIALOG says:
//   "no template"     the program's resources hold no dialog template:
//                     FindResourceW is asked for one that is not there;
//   "cannot be made"  the dialog manager cannot make the window, as where
//                     no window driver or desktop lets it (Wine without its
//                     display driver, a desktop the run may not use): it is
//                     handed a template whose window class no one registered.
#include <windows.h>

#include <wchar.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"

namespace {

decltype(&FindResourceW) realFindResource = nullptr;
decltype(&DialogBoxIndirectParamW) realDialogBox = nullptr;

HRSRC WINAPI FindNoTemplate(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    // No program has a dialog of the highest id.
    if (type != RT_DIALOG)
        return realFindResource(module, name, type);
    HRSRC found = realFindResource(module, MAKEINTRESOURCEW(0xFFFF), type);
    const DWORD error = GetLastError();
    Say("dialog seam: FindResourceW gave error %lu", error);
    SetLastError(error);
    return found;
}

INT_PTR WINAPI DialogBoxOfNoClass(HINSTANCE instance, LPCDLGTEMPLATEW, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    // A classic template: style, extended style, no controls, place and size,
    // no menu, the class by name, no caption.
    static const WORD unmade[] = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 50, 0,
                                  L'N', L'o', L'C', L'l', L'a', L's', L's', 0, 0};
    const INT_PTR result =
        realDialogBox(instance, reinterpret_cast<LPCDLGTEMPLATEW>(unmade), parent, procedure, parameter);
    const DWORD error = GetLastError();
    Say("dialog seam: DialogBoxIndirectParamW gave %ld, error %lu", static_cast<long>(result), error);
    SetLastError(error);
    return result;
}

class DialogSeam {
public:
    DialogSeam()
    {
        wchar_t how[32] = {};
        GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_DIALOG", how, 32);
        const bool noTemplate = wcscmp(how, L"no template") == 0;
        if (!noTemplate && wcscmp(how, L"cannot be made") != 0)
            return;
        if (noTemplate ? !WrapImport("kernel32.dll", "FindResourceW", realFindResource, FindNoTemplate)
                       : !WrapImport("user32.dll", "DialogBoxIndirectParamW", realDialogBox, DialogBoxOfNoClass)) {
            Say("dialog seam: the function is not called through the import table");
            ExitProcess(seamNotSetUp);
        }
    }
};

DialogSeam seam;

} // namespace
