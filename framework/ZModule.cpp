#include "ZModule.h"

#include <algorithm>
#include <vector>

ZString ZModule::GetModulePath() const
{
    if (!IsValid())
        return ZString();

    // GetModuleFileNameW cuts a path that does not fit and then returns the
    // buffer size; grow until it fits, up to the longest path Windows allows
    // (32,767 characters and the NUL), which the last step asks for exactly.
    constexpr DWORD longestPath = 32768;
    for (DWORD size = MAX_PATH;; size = std::min(size * 2, longestPath)) {
        std::vector<wchar_t> path(size);
        const DWORD length = GetModuleFileNameW(handleRef, path.data(), size);
        if (length == 0)
            return ZString();
        if (length < size)
            return ZString(path.data());
        if (size == longestPath)
            return ZString();
    }
}
