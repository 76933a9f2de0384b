#include "ZxApplication.h"

#include "ParentWindowOption.h"
#include "ZCommandLine.h"
#include "ZMainDlg.h"
#include "resource.h"

bool ZxApplication::InitInstance()
{
    SetAppName(IDS_APP_NAME);

    HWND parent = nullptr;
    {
        const ZCommandLine commandLine(nullptr);
        parent = ParentWindowFromOptions(commandLine);
    }

    // Whatever the user does, and even without a dialog template, the
    // utility reports nothing and ends with 0.
    ZMainDlg dialog(parent, IDD_MAIN);
    dialog.DoModal(0);
    return true;
}
