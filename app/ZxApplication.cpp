#include "ZxApplication.h"

#include "request/ParentWindowOption.h"
#include "ProductVersion.h"
#include "log/RunLog.h"
#include "request/RunOptions.h"
#include "request/StatusReport.h"
#include "request/Usage.h"
#include "request/WindowStation.h"
#include "ZCommandLine.h"
#include "ZMainDlg.h"
#include "resource.h"

namespace {

// Apart from InitInstance, whose frame would otherwise hold the error's text
// for the whole run.
[[gnu::noinline]] void LogDialogNotMade(ZRunLog& log, DWORD error)
{
    log.Line("the dialog cannot be made (error %ls); nothing was changed", ZErrorText(error).text);
}

} // namespace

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
    case ZRunKind::status:
        LogStatus(log);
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
        // Whatever the user does, the dialog reports nothing and the utility
        // ends with 0. One that cannot be made (no template: the last error
        // is still the resource's) returns neither OK nor Cancel. Only the
        // dialog reads the framework's parse (for its owner): a request needs
        // no memory to read its command line but the split's.
        ZMainDlg dialog(ParentWindowFromOptions(ZCommandLine(nullptr)), IDD_MAIN, log);
        const INT_PTR result = dialog.DoModal(0);
        if (result == IDCANCEL) {
            log.Line("the dialog: cancelled");
        } else if (result != IDOK) {
            LogDialogNotMade(log, GetLastError());
            runExitCode = exitDialogNotMade;
        }
        break;
    }
    }
    log.Line("exit code %d", runExitCode);
    return true;
}
