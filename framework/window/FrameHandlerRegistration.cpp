#include "FrameHandlerRegistration.h"

#if defined(__i386__)

namespace {

// The head of the thread's chain of handlers, the first field of its
// information block, which fs addresses in a 32-bit process.
EXCEPTION_REGISTRATION_RECORD* FirstHandler()
{
    EXCEPTION_REGISTRATION_RECORD* first = nullptr;
    asm volatile("movl %%fs:0, %0" : "=r"(first));
    return first;
}

void SetFirstHandler(EXCEPTION_REGISTRATION_RECORD* first)
{
    asm volatile("movl %0, %%fs:0" : : "r"(first) : "memory");
}

} // namespace

FrameHandlerRegistration::FrameHandlerRegistration(PEXCEPTION_ROUTINE handler)
{
    registration.Next = FirstHandler();
    registration.Handler = handler;
    SetFirstHandler(&registration);
}

FrameHandlerRegistration::~FrameHandlerRegistration()
{
    SetFirstHandler(registration.Next);
}

#endif
