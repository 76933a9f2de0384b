#include "ZModule.h"

#include <vector>

ZString ZModule::GetModulePath() const
{
    if (!IsValid())
        return ZString();

    // GetModuleFileNameW cuts a path that does not fit and then returns the
    // buffer size; grow until it fits, up to the longest path Windows allows.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> path(size);
        const DWORD length = GetModuleFileNameW(handleRef, path.data(), size);
        if (length == 0)
            return ZString();
        if (length < size)
            return ZString(path.data());
    }
    return ZString();
}
