#pragma once

#include "ZApplication.h"

// The exit codes of a run. A run with the dialog ends with 0 whatever the
// user does, or with exitDialogNotShown or exitDialogNotMade; any run ends with exitUtilityFailed
// when the utility itself fails.
constexpr int exitEveryTypeDone = 0;
constexpr int exitSomeTypeNotDone = 1;
constexpr int exitRequestUnreadable = 2; // nothing was changed
// The utility itself failed (an uncaught exception, an abort, a fault, also
// in a handler of the dialog): no type is broken, and the same command
// again finishes the job.
constexpr int exitUtilityFailed = 3;
// No one could see the dialog (a service, session 0), so it was not shown;
// nothing was changed.
constexpr int exitDialogNotShown = 4;
// The dialog could not be made (no template, no window driver): nothing was
// shown or changed.
constexpr int exitDialogNotMade = 5;

// The association utility's application object: its whole work is done in
// its start-up.
class ZxApplication : public ZApplication {
public:
    // Runs the association dialog, or, when the command line says what to
    // associate and release, does that without showing anything.
    bool InitInstance() override;
    int ExitInstance() override { return runExitCode; }

private:
    int runExitCode = exitEveryTypeDone;
};
