#include "CallbackFaultGuard.h"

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

EXCEPTION_DISPOSITION NTAPI HandToTheUnhandledFilter(EXCEPTION_RECORD* record, void*, CONTEXT* context, void*)
{
    // Called again while frames further in are unwound: nothing to do then.
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    EXCEPTION_POINTERS pointers = {record, context};
    switch (UnhandledExceptionFilter(&pointers)) {
    case EXCEPTION_CONTINUE_EXECUTION:
        return ExceptionContinueExecution;
    case EXCEPTION_EXECUTE_HANDLER:
        // What the system's own outermost handler does with it.
        TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
        break;
    default:
        break;
    }
    // A debugger is attached: it sees the exception next.
    return ExceptionContinueSearch;
}

} // namespace

CallbackFaultGuard::CallbackFaultGuard()
{
    registration.Next = FirstHandler();
    registration.Handler = HandToTheUnhandledFilter;
    SetFirstHandler(&registration);
}

CallbackFaultGuard::~CallbackFaultGuard()
{
    SetFirstHandler(registration.Next);
}

#else

CallbackFaultGuard::CallbackFaultGuard() = default;

#endif
