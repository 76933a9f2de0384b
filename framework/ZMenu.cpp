#include "ZMenu.h"

HMENU ZMenu::Detach()
{
    HMENU detached = handleRef;
    handleRef = nullptr;
    return detached;
}
