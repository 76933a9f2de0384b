#pragma once

// From the call on, every way in which the process can fail outright ends it
// at once with exitCode and shows nothing: an uncaught exception (through
// the run-time's abort), abort itself, an access violation or any other
// unhandled exception, and a critical error such as a drive that is not
// ready, which is failed instead of asked about. For a run without a window,
// where no one may be there to answer a message box.
void EndFailuresSilently(int exitCode);
