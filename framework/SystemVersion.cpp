#include "SystemVersion.h"

namespace {
bool windows95Known = false;
bool windows95 = false;
} // namespace

bool ReadSystemVersion(OSVERSIONINFOW& version)
{
    version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    return GetVersionExW(&version) != FALSE;
}

bool IsWindows95Version(const OSVERSIONINFOW& version)
{
    const DWORD major = (version.dwBuildNumber >> 24) & 0xFF;
    const DWORD minor = (version.dwBuildNumber >> 16) & 0xFF;
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && major == 4 && minor <= 9;
}

bool IsWindows95()
{
    if (windows95Known)
        return windows95;
    OSVERSIONINFOW version;
    if (!ReadSystemVersion(version))
        return false;
    windows95 = IsWindows95Version(version);
    windows95Known = true;
    return windows95;
}
