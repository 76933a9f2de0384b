#include "ZxApplication.h"

#include "../resources/resource.h"

bool ZxApplication::InitInstance()
{
    SetAppName(IDS_APP_NAME);
    return true;
}
