// Linked into the utility with the registry seam: a heap that has no memory
// left, at a chosen allocation. From the program's first read of its command
// line on, the seam counts every allocation of the process heap that the
// main thread makes through an import table: the program's own (malloc and
// operator new reach the C run-time's), and those that the system makes for
// it (CommandLineToArgvW's LocalAlloc, the run-time's printf, the registry's
// and the security functions'), all of which reach ntdll's RtlAllocateHeap
// and RtlReAllocateHeap through some DLL's imports. The environment says
// which fail, as a full heap fails them (null, or STATUS_NO_MEMORY where
// the caller asked for an exception):
//   GLYPHASSOC_SEAM_FAIL_ALLOCATION=k        the k-th alone;
//   GLYPHASSOC_SEAM_FAIL_ALLOCATIONS_FROM=k  the k-th and every one after it.
// With either, the seam says at the end how many allocations it counted,
// and a dialog that the program asks for is not shown: the seam says so and
// answers as a Cancel would.
#include <windows.h>

#include <tlhelp32.h>

#include <stdlib.h>

#include "HelperOutput.h"
#include "ImportPatch.h"
#include "RegistrySeamCodes.h"

namespace {

using Allocate = void*(WINAPI*)(HANDLE heap, DWORD flags, SIZE_T size);
using Reallocate = void*(WINAPI*)(HANDLE heap, DWORD flags, void* memory, SIZE_T size);

Allocate realAllocate = nullptr;
Reallocate realReallocate = nullptr;
decltype(&GetCommandLineW) realGetCommandLine = nullptr;
decltype(&DialogBoxIndirectParamW) realDialogBox = nullptr;

long failAt = 0;
long failFrom = 0;
DWORD countedThread = 0; // none until the program first reads its command line
long allocations = 0;

// True when this allocation is to fail.
bool Fails()
{
    if (GetCurrentThreadId() != countedThread)
        return false;
    ++allocations;
    return allocations == failAt || (failFrom && allocations >= failFrom);
}

void* NoMemory(DWORD flags)
{
    if (flags & HEAP_GENERATE_EXCEPTIONS)
        RaiseException(STATUS_NO_MEMORY, 0, 0, nullptr);
    return nullptr;
}

void* WINAPI AllocateSteered(HANDLE heap, DWORD flags, SIZE_T size)
{
    return Fails() ? NoMemory(flags) : realAllocate(heap, flags, size);
}

void* WINAPI ReallocateSteered(HANDLE heap, DWORD flags, void* memory, SIZE_T size)
{
    return Fails() ? NoMemory(flags) : realReallocate(heap, flags, memory, size);
}

LPWSTR WINAPI GetCommandLineCounting()
{
    if (!countedThread)
        countedThread = GetCurrentThreadId();
    return realGetCommandLine();
}

INT_PTR WINAPI DialogBoxRefused(HINSTANCE, LPCDLGTEMPLATEW, HWND, DLGPROC, LPARAM)
{
    const DWORD counting = countedThread;
    countedThread = 0;
    Say("memory seam: the dialog was asked for");
    countedThread = counting;
    return IDCANCEL;
}

long Number(const wchar_t* variable)
{
    wchar_t number[16] = {};
    GetEnvironmentVariableW(variable, number, 16);
    return wcstol(number, nullptr, 10);
}

[[noreturn]] void Refuse(const char* why)
{
    Say("memory seam: %s", why);
    ExitProcess(seamNotSetUp);
}

class MemorySeam {
public:
    MemorySeam()
    {
        failAt = Number(L"GLYPHASSOC_SEAM_FAIL_ALLOCATION");
        failFrom = Number(L"GLYPHASSOC_SEAM_FAIL_ALLOCATIONS_FROM");
        if (!failAt && !failFrom)
            return;
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        realAllocate = reinterpret_cast<Allocate>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlAllocateHeap")));
        realReallocate = reinterpret_cast<Reallocate>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlReAllocateHeap")));
        if (!realAllocate || !realReallocate)
            Refuse("ntdll.dll has no RtlAllocateHeap");
        int redirected = 0;
        HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
        MODULEENTRY32W module = {};
        module.dwSize = sizeof(module);
        for (BOOL more = Module32FirstW(modules, &module); more; more = Module32NextW(modules, &module)) {
            if (module.hModule == ntdll)
                continue;
            redirected += RedirectImports(module.hModule, reinterpret_cast<void*>(realAllocate),
                                          reinterpret_cast<void*>(AllocateSteered));
            RedirectImports(module.hModule, reinterpret_cast<void*>(realReallocate),
                            reinterpret_cast<void*>(ReallocateSteered));
        }
        CloseHandle(modules);
        // The C run-time's malloc and the shell's LocalAlloc at the least.
        if (redirected < 2)
            Refuse("no DLL allocates through its imports");
        realGetCommandLine = reinterpret_cast<decltype(&GetCommandLineW)>(
            ReplaceImport("kernel32.dll", "GetCommandLineW", reinterpret_cast<void*>(GetCommandLineCounting)));
        realDialogBox = reinterpret_cast<decltype(&DialogBoxIndirectParamW)>(
            ReplaceImport("user32.dll", "DialogBoxIndirectParamW", reinterpret_cast<void*>(DialogBoxRefused)));
        if (!realGetCommandLine || !realDialogBox)
            Refuse("GetCommandLineW or DialogBoxIndirectParamW is not called through the import table");
    }

    ~MemorySeam()
    {
        if (!countedThread)
            return;
        countedThread = 0;
        Say("allocations: %ld", allocations);
    }
};

MemorySeam seam;

} // namespace
