// Linked into the utility with the registry seam. With
// GLYPHASSOC_SEAM_SWALLOW_CALLBACK_FAULTS=1, the 32-bit build's dialog runs
// as on 64-bit Windows, where the system swallows an exception that leaves
// a window procedure it called back from the kernel: what reaches the
// dialog's system frames is discarded there, and DialogBoxIndirectParamW
// returns -1 as if nothing had happened (the seam says so). Wine lets such
// an exception go on to the unhandled-exception filter. The frame that
// swallows sits outside every window procedure of the program, as the
// system's does; the x86_64 build has no such frame, since 64-bit Windows
// ends a 64-bit process there instead.
#include <windows.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"
#include "window/FrameHandlerRegistration.h"

#if defined(__i386__)

namespace {

decltype(&DialogBoxIndirectParamW) realDialogBox = nullptr;
// Where the dialog's call resumes once an exception has been swallowed.
void* resumeAfterSwallowing[5];

EXCEPTION_DISPOSITION NTAPI Swallow(EXCEPTION_RECORD* record, void*, CONTEXT*, void*)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    Say("callback seam: exception %08lx swallowed", record->ExceptionCode);
    // The frames in between are left without unwinding, as the system leaves them.
    __builtin_longjmp(resumeAfterSwallowing, 1);
}

INT_PTR WINAPI DialogBoxSwallowing(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC procedure,
                                   LPARAM parameter)
{
    // Its end also drops what the frames abandoned by a swallow left linked.
    const FrameHandlerRegistration swallowing(Swallow);
    INT_PTR result = -1;
    if (__builtin_setjmp(resumeAfterSwallowing) == 0)
        result = realDialogBox(instance, dialogTemplate, parent, procedure, parameter);
    return result;
}

class CallbackSeam {
public:
    CallbackSeam()
    {
        wchar_t swallow[4] = {};
        GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SWALLOW_CALLBACK_FAULTS", swallow, 4);
        if (swallow[0] != L'1')
            return;
        realDialogBox = reinterpret_cast<decltype(&DialogBoxIndirectParamW)>(
            ReplaceImport("user32.dll", "DialogBoxIndirectParamW", reinterpret_cast<void*>(DialogBoxSwallowing)));
        if (!realDialogBox) {
            Say("callback seam: DialogBoxIndirectParamW is not called through the import table");
            ExitProcess(seamNotSetUp);
        }
    }
};

CallbackSeam seam;

} // namespace

#endif
