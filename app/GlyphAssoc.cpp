// The utility's one application object, which the framework's entry finds,
// and what the program sets up before anything else of it runs.
#include "safety/SilentFailure.h"
#include "ZxApplication.h"

namespace {

int __cdecl StartSilently()
{
    EndFailuresSilently(exitUtilityFailed);
    return 0;
}

} // namespace

// The C run-time's start code calls the initialisers of .CRT$XI* first, in
// the order of their section names, then those of .CRT$XC*, the first of
// which reads the command line, and only then constructs the static
// objects: from the first of all, no failure can show a box or a crash
// report, whatever the command line turns out to ask for.
__attribute__((section(".CRT$XIA0"), used)) int(__cdecl* startSilently)() = StartSilently;

// The run-time reads the command line without looking for files that match
// wildcards (which would probe each such word as a path, a drive without
// its disk among them); this toolchain's default, stated here whatever the
// toolchain's.
extern "C" {
int _dowildcard = 0;
}

static ZxApplication application;
