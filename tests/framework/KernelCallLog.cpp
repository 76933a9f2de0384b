#include "KernelCallLog.h"

#include <string.h>

#include <sstream>

namespace {

decltype(&CloseHandle) realCloseHandle = nullptr;
decltype(&ReleaseMutex) realReleaseMutex = nullptr;
KernelCallLog* activeLog = nullptr;

struct Replacement {
    const char* name;
    void** real;
    void* wrapper;
};

// Puts the wrappers into the kernel32 slots of the program's import address
// table; true when every one of them found its slot.
bool Patch(const Replacement* replacements, size_t count)
{
    size_t patched = 0;
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return false;

    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
         ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "kernel32.dll") != 0)
            continue;
        // The names come from the lookup table; the address table beside it
        // holds what the loader bound them to.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (module->OriginalFirstThunk ? module->OriginalFirstThunk : module->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* import = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (size_t i = 0; i < count; ++i) {
                if (strcmp(reinterpret_cast<const char*>(import->Name), replacements[i].name) != 0)
                    continue;
                DWORD protection = 0;
                if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection))
                    break;
                *replacements[i].real = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacements[i].wrapper);
                VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
                ++patched;
            }
        }
    }
    return patched == count;
}

BOOL WINAPI RecordCloseHandle(HANDLE handle);
BOOL WINAPI RecordReleaseMutex(HANDLE mutex);

bool InstallOnce()
{
    const Replacement replacements[] = {
        {"CloseHandle", reinterpret_cast<void**>(&realCloseHandle), reinterpret_cast<void*>(RecordCloseHandle)},
        {"ReleaseMutex", reinterpret_cast<void**>(&realReleaseMutex), reinterpret_cast<void*>(RecordReleaseMutex)},
    };
    static const bool installed = Patch(replacements, sizeof replacements / sizeof replacements[0]);
    return installed;
}

} // namespace

KernelCallLog::KernelCallLog() : installed(InstallOnce()), thread(GetCurrentThreadId())
{
    activeLog = this;
}

KernelCallLog::~KernelCallLog()
{
    activeLog = nullptr;
}

std::string KernelCallLog::Call(const char* function, HANDLE handle)
{
    std::ostringstream line;
    line << function << "(0x" << std::hex << reinterpret_cast<ULONG_PTR>(handle) << ")";
    return line.str();
}

void KernelCallLog::Record(const char* function, HANDLE handle)
{
    if (activeLog && activeLog->thread == GetCurrentThreadId())
        activeLog->calls.push_back(Call(function, handle));
}

namespace {

BOOL WINAPI RecordCloseHandle(HANDLE handle)
{
    KernelCallLog::Record("CloseHandle", handle);
    return realCloseHandle(handle);
}

BOOL WINAPI RecordReleaseMutex(HANDLE mutex)
{
    KernelCallLog::Record("ReleaseMutex", mutex);
    return realReleaseMutex(mutex);
}

} // namespace
