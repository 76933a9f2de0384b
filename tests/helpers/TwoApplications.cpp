// A program that defines two application objects: the second one's
// constructor throws during static initialisation.
#include <stdlib.h>

#include "ZApplication.h"

namespace {

// Built first (same file, earlier definition): the run-time's abort then
// writes to standard error instead of showing a message box.
struct QuietAbort {
    QuietAbort() { _set_error_mode(_OUT_TO_STDERR); }
} quietAbort;

class ProbeApplication : public ZApplication {
public:
    bool InitInstance() override { return true; }
};

ProbeApplication first;
ProbeApplication second;

} // namespace
