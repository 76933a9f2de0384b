#include "ZDC.h"

HDC ZDC::Detach()
{
    HDC detached = handleRef;
    handleRef = nullptr;
    return detached;
}

bool ZDC::Delete()
{
    if (!handleRef)
        return false;
    const bool deleted = DeleteDC(handleRef) != FALSE;
    handleRef = nullptr;
    return deleted;
}
