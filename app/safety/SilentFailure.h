#pragma once

// From the call on, every way in which the process can fail outright that
// the program may choose for itself ends it at once with exitCode and shows
// nothing: an uncaught exception (through the run-time's terminate and
// abort), a pure virtual call (the same way), abort itself, an invalid
// parameter given to the C run-time, an access violation or any other
// unhandled exception, also one that a window procedure raises under a
// kernel callback, which the system could otherwise swallow; and a critical
// error such as a drive that is not ready is failed instead of asked about.
// The program calls it before anything else of it runs (GlyphAssoc.cpp): a
// run may be unattended, and only its command line says so.
void EndFailuresSilently(int exitCode);
