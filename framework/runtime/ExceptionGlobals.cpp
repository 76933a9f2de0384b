// Where the C++ run-time records the exceptions being handled. The library
// keeps a record per thread, in thread-local storage that mingw-w64 emulates
// with 2 KB of code of its own; a program on the framework runs one thread
// (its function-local statics take no lock either), so one record serves it.
// A second thread that throws or catches would corrupt that record without a
// sign: the program ends instead, at once and saying why.
// Linked into each program as an object of its own (see zal_runtime), so that
// the library's own is never pulled in beside it.
#include <windows.h>

#include <cxxabi.h>
#include <stdlib.h>

namespace __cxxabiv1 {

// The library's layout: the exceptions caught and not yet finished, innermost
// first, and the number thrown and not yet caught.
struct __cxa_eh_globals {
    __cxa_exception* caughtExceptions;
    unsigned int uncaughtExceptions;
};

namespace {

__cxa_eh_globals globals;
// The thread that first asked for the record; no thread has the id 0.
volatile LONG recordThread = 0;

__cxa_eh_globals* RecordOfThisThread() noexcept
{
    const auto thread = static_cast<LONG>(GetCurrentThreadId());
    const LONG owner = InterlockedCompareExchange(&recordThread, thread, 0);
    if (owner != 0 && owner != thread) {
        static const char message[] = "exception on a second thread: this program has one thread\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof(message) - 1, &written, nullptr);
        abort();
    }
    return &globals;
}

} // namespace

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept
{
    return RecordOfThisThread();
}

extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept
{
    return RecordOfThisThread();
}

} // namespace __cxxabiv1
