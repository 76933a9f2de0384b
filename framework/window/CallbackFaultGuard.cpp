#include "CallbackFaultGuard.h"

#if defined(__i386__)

namespace {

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

CallbackFaultGuard::CallbackFaultGuard() : registration(HandToTheUnhandledFilter)
{
}

#else

CallbackFaultGuard::CallbackFaultGuard() = default;

#endif
