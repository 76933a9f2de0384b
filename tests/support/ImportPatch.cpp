#include "ImportPatch.h"

#include <windows.h>

#include <string.h>

namespace {

// One function that this program imports by name: its name, and the entry of
// the address table that holds what the loader bound it to.
struct Import {
    const char* name;
    ULONG_PTR* slot;
};

// The index-th function that module imports by name from dll; false past the last one.
bool FindImport(HMODULE module, const char* dll, int index, Import& found)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return false;

    for (auto* from = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); from->Name;
         ++from) {
        if (_stricmp(reinterpret_cast<const char*>(base + from->Name), dll) != 0)
            continue;
        // The names come from the lookup table; the address table beside it
        // holds what the loader bound them to.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (from->OriginalFirstThunk ? from->OriginalFirstThunk : from->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            if (index-- > 0)
                continue;
            const auto* import = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            found.name = reinterpret_cast<const char*>(import->Name);
            found.slot = &slots->u1.Function;
            return true;
        }
    }
    return false;
}

} // namespace

void* ReplaceImport(const char* dll, const char* function, void* replacement)
{
    Import import = {};
    for (int index = 0; FindImport(GetModuleHandleW(nullptr), dll, index, import); ++index) {
        if (strcmp(import.name, function) != 0)
            continue;
        DWORD protection = 0;
        if (!VirtualProtect(import.slot, sizeof(*import.slot), PAGE_READWRITE, &protection))
            return nullptr;
        void* previous = reinterpret_cast<void*>(*import.slot);
        *import.slot = reinterpret_cast<ULONG_PTR>(replacement);
        VirtualProtect(import.slot, sizeof(*import.slot), protection, &protection);
        return previous;
    }
    return nullptr;
}

const char* ImportedFunction(const char* dll, int index)
{
    Import import = {};
    return FindImport(GetModuleHandleW(nullptr), dll, index, import) ? import.name : nullptr;
}

int RedirectImports(HMODULE module, void* function, void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return 0;
    int redirected = 0;
    for (auto* from = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); from->Name;
         ++from) {
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->FirstThunk); slot->u1.Function; ++slot) {
            if (slot->u1.Function != reinterpret_cast<ULONG_PTR>(function))
                continue;
            DWORD protection = 0;
            if (!VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE, &protection))
                continue;
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
            ++redirected;
        }
    }
    return redirected;
}
