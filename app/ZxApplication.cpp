#include "ZxApplication.h"

#include "request/ParentWindowOption.h"
#include "ProductVersion.h"
#include "log/RunLog.h"
#include "request/RunOptions.h"
#include "request/Usage.h"
#include "request/WindowStation.h"
#include "ZCommandLine.h"
#include "ZMainDlg.h"
#include "resource.h"

bool ZxApplication::InitInstance()
{
    SetAppName(IDS_APP_NAME);
    const ZRunOptions options(GetCommandLineW());
    if (options.Kind() == ZRunKind::usage) {
        PrintUsage();
        return true;
    }

    // Installers run the utility where no one may be there to answer: the
    // options say what to do, nothing is shown, the exit code tells how it
    // went, and the log what was done.
    ZRunLog log(options.LogPath());
    log.Line("glyphassoc %hs started: %ls", GLYPHASSOC_VERSION_TEXT, SkipProgramName(GetCommandLineW()));
    switch (options.Kind()) {
    case ZRunKind::request:
        runExitCode = ApplyAssociationRequest(options.Request(), log) ? exitEveryTypeDone : exitSomeTypeNotDone;
        break;
    case ZRunKind::unreadable:
        if (options.Fault())
            log.Line("cannot read the command line at \"%ls\"; nothing was changed", options.Fault());
        else
            log.Line("cannot read the command line (no memory); nothing was changed");
        runExitCode = exitRequestUnreadable;
        break;
    case ZRunKind::usage: // written above
    case ZRunKind::dialog: {
        // A dialog that no one can see would wait for ever.
        if (!IsWindowStationVisible()) {
            log.Line("no one can see the dialog here; nothing was changed");
            runExitCode = exitDialogNotShown;
            break;
        }
        // Whatever the user does, and even without a dialog template, the
        // dialog reports nothing and the utility ends with 0.
        // Only the dialog reads the framework's parse (for its owner): a
        // request needs no memory to read its command line but the split's.
        ZMainDlg dialog(ParentWindowFromOptions(ZCommandLine(nullptr)), IDD_MAIN, log);
        if (dialog.DoModal(0) == IDCANCEL)
            log.Line("the dialog: cancelled");
        break;
    }
    }
    log.Line("exit code %d", runExitCode);
    return true;
}
