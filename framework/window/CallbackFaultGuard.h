#pragma once

#include "FrameHandlerRegistration.h"

// Keeps a fault inside a window procedure from returning into the system
// that called the procedure. While the guard lives, an exception that the
// procedure's callees leave unhandled (an access violation, say) is handed
// here to the process's unhandled-exception filter, as 32-bit Windows
// would do above the system's frames, and the process ends as the filter
// says. For a 32-bit process on 64-bit Windows, the system swallows such an
// exception where it leaves a callback that the kernel made (a message the
// system sent), and the program would go on with the handler half done.
// 64-bit processes are ended there instead, through the same filter
// (WindowProc's documentation), so in an x86_64 build the guard is empty.
class CallbackFaultGuard {
public:
    CallbackFaultGuard();
    CallbackFaultGuard(const CallbackFaultGuard&) = delete;
    CallbackFaultGuard& operator=(const CallbackFaultGuard&) = delete;

#if defined(__i386__)
private:
    FrameHandlerRegistration registration;
#endif
};
