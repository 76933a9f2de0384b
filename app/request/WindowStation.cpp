#include "WindowStation.h"

#include <windows.h>

bool IsWindowStationVisible()
{
    // Since Windows Vista no one logs on to session 0, where services run,
    // even those that may show windows on its own visible window station.
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session) && session == 0)
        return false;
    USEROBJECTFLAGS flags = {};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof(flags), nullptr))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}
