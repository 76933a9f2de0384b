#include "ZWnd.h"

bool ZWnd::Attach(HWND h)
{
    if (!IsWindow(h))
        return false;
    handleRef = h;
    return true;
}

bool ZWnd::OnIdle()
{
    return false;
}
