// Where the C++ run-time keeps a thrown exception. The library's own takes
// it from the heap and, when the heap has none left, from an emergency pool
// behind a lock: the lock brings the run-time's threads support and its
// errors, 5 KB in all, into a program that throws rarely and runs one
// thread. Here the heap alone serves; a heap too full to hold an exception
// ends the program, as the library does when its pool is spent too.
// Linked into each program as an object of its own (see zal_runtime), so that
// the library's own is never pulled in beside it.
#include "ExceptionMemory.h"

#include <cxxabi.h>
#include <exception>
#include <stdlib.h>
#include <string.h>

namespace __cxxabiv1 {

namespace {

// The library keeps its record of an exception right before the thrown
// object: 96 bytes for i686, 160 for x86_64 (ExceptionMemoryTest). A
// dependent exception, which std::rethrow_exception throws, is a record of
// the same kind, without an object.
constexpr size_t headerRoom = exceptionHeaderRoom;

void* ZeroedBlock(size_t size, size_t zeroed) noexcept
{
    void* block = malloc(size);
    if (!block)
        std::terminate();
    memset(block, 0, zeroed);
    return block;
}

} // namespace

extern "C" void* __cxa_allocate_exception(size_t thrownSize) noexcept
{
    return static_cast<char*>(ZeroedBlock(headerRoom + thrownSize, headerRoom)) + headerRoom;
}

extern "C" void __cxa_free_exception(void* thrown) noexcept
{
    free(static_cast<char*>(thrown) - headerRoom);
}

extern "C" __cxa_dependent_exception* __cxa_allocate_dependent_exception() noexcept
{
    return static_cast<__cxa_dependent_exception*>(ZeroedBlock(headerRoom, headerRoom));
}

extern "C" void __cxa_free_dependent_exception(__cxa_dependent_exception* exception) noexcept
{
    free(exception);
}

} // namespace __cxxabiv1
