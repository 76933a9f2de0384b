#include "ZxApplication.h"

#include "AssociationOptions.h"
#include "ParentWindowOption.h"
#include "SilentFailure.h"
#include "ZCommandLine.h"
#include "ZMainDlg.h"
#include "resource.h"

bool ZxApplication::InitInstance()
{
    SetAppName(IDS_APP_NAME);
    const ZCommandLine commandLine(nullptr);

    // Installers run the utility where no one may be there to answer: the
    // options say what to do, nothing is shown, and the exit code tells how
    // it went.
    ZAssociationRequest request;
    switch (RequestFromOptions(commandLine, request)) {
    case ZOptionsRequest::read:
        EndFailuresSilently(exitUtilityFailed);
        unattendedExitCode = ApplyAssociationRequest(request) ? exitEveryTypeDone : exitSomeTypeNotDone;
        return true;
    case ZOptionsRequest::unreadable:
        unattendedExitCode = exitRequestUnreadable;
        return true;
    case ZOptionsRequest::none:
        break;
    }

    // Whatever the user does, and even without a dialog template, the
    // dialog reports nothing and the utility ends with 0.
    ZMainDlg dialog(ParentWindowFromOptions(commandLine), IDD_MAIN);
    dialog.DoModal(0);
    return true;
}
