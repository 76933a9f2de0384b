#pragma once

#include "ZApplication.h"

// The exit codes of a run without the dialog; a run with it always ends with 0.
constexpr int exitEveryTypeDone = 0;
constexpr int exitSomeTypeNotDone = 1;
constexpr int exitRequestUnreadable = 2; // nothing was changed
// The utility itself failed (an uncaught exception, an abort, a fault): no
// type is broken, and the same command again finishes the job.
constexpr int exitUtilityFailed = 3;

// The association utility's application object: its whole work is done in
// its start-up.
class ZxApplication : public ZApplication {
public:
    // Runs the association dialog, or, when the command line says what to
    // associate and release, does that without showing anything.
    bool InitInstance() override;
    int ExitInstance() override { return unattendedExitCode; }

private:
    int unattendedExitCode = exitEveryTypeDone;
};
