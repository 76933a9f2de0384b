#pragma once

#include <windows.h>

#if defined(__i386__)

// Links a frame-based exception handler into the thread's chain of them for
// the object's life, as a 32-bit compiler's __try does; the system finds the
// record there, on the stack. The x86_64 system finds handlers through
// tables instead, so this exists in a 32-bit build only.
class FrameHandlerRegistration {
public:
    explicit FrameHandlerRegistration(PEXCEPTION_ROUTINE handler);
    // Also drops whatever frames further in left linked.
    ~FrameHandlerRegistration();
    FrameHandlerRegistration(const FrameHandlerRegistration&) = delete;
    FrameHandlerRegistration& operator=(const FrameHandlerRegistration&) = delete;

private:
    EXCEPTION_REGISTRATION_RECORD registration;
};

#endif
