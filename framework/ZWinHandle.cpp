#include "ZWinHandle.h"

bool ZWinHandle::Close()
{
    if (handle) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    return true;
}
