// Where the C++ run-time records the exceptions being handled. The library
// keeps a record per thread, in thread-local storage that mingw-w64 emulates
// with 2 KB of code of its own; a program on the framework runs one thread
// (its function-local statics take no lock either), so one record serves it.
// Linked into each program as an object of its own (see zal_runtime), so that
// the library's own is never pulled in beside it.
#include <cxxabi.h>

namespace __cxxabiv1 {

// The library's layout: the exceptions caught and not yet finished, innermost
// first, and the number thrown and not yet caught.
struct __cxa_eh_globals {
    __cxa_exception* caughtExceptions;
    unsigned int uncaughtExceptions;
};

namespace {

__cxa_eh_globals globals;

} // namespace

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept
{
    return &globals;
}

extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept
{
    return &globals;
}

} // namespace __cxxabiv1
