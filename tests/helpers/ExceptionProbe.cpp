// Throws and catches in the ways the framework's programs may, as a program
// on the framework links them (see zal_runtime), and reports each step:
// destructors run on the way out, the count of exceptions in flight, nested
// handlers and a rethrow, the errors of the standard library and of
// operator new, an exception kept and thrown again, a large thrown object,
// a C function's cleanup, and a throw through many frames. Every throw
// starts from the unwinder's own frames, whose entries (of GCC's objects,
// linked last) are at the end of the program's unwind table. With "second-thread" it throws
// on a second thread too, which such a program does not allow.
#include <stdint.h>

#include <exception>
#include <functional>
#include <new>
#include <system_error>
#include <vector>

#include "HelperOutput.h"
#include "ZApplication.h"

namespace {

class Reported {
public:
    explicit Reported(const char* name) : name(name) {}
    // Not inlined, so that a function with a Reported has nothing but a
    // cleanup to run when an exception passes.
    [[gnu::noinline]] ~Reported() { Say("%s destroyed, %d in flight", name, std::uncaught_exceptions()); }
    Reported(const Reported&) = delete;
    Reported& operator=(const Reported&) = delete;

private:
    const char* name;
};

// Only destructors to run on the way out: no handler of its own.
[[gnu::noinline]] void ThrowThrough(int value)
{
    Reported local("local");
    if (value >= 0)
        throw value;
}

void ThrowAndCatch()
{
    try {
        ThrowThrough(7);
    } catch (int value) {
        Say("caught %d, %d in flight", value, std::uncaught_exceptions());
    }
}

void NestedAndRethrown()
{
    try {
        try {
            throw 1;
        } catch (int outer) {
            try {
                throw 2;
            } catch (int inner) {
                Say("inner caught %d while handling %d", inner, outer);
            }
            throw;
        }
    } catch (int rethrown) {
        Say("rethrown %d caught", rethrown);
    }
}

void LibraryError()
{
    try {
        const std::vector<int> empty;
        Say("%d", empty.at(1));
    } catch (const std::exception& error) {
        Say("caught library error: %s", error.what());
    }
}

void OutOfMemory()
{
    try {
        volatile size_t size = SIZE_MAX / 2;
        void* block = ::operator new(size);
        Say("allocated %p", block);
        ::operator delete(block);
    } catch (const std::bad_alloc&) {
        Say("caught std::bad_alloc");
    }
}

// std::function and std::system_error link the library's objects that
// define their own throwing helpers, beside the framework's.
void FunctionAndSystemErrors()
{
    try {
        const std::function<void()> empty;
        empty();
    } catch (const std::bad_function_call&) {
        Say("caught std::bad_function_call");
    }
    try {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument));
    } catch (const std::system_error& error) {
        Say("caught std::system_error %d", error.code().value());
    }
}

// std::rethrow_exception throws a record of the library's that refers to the
// kept exception, in memory of the framework's run-time as the exception is.
void KeptAndThrownAgain()
{
    std::exception_ptr kept;
    try {
        throw std::system_error(std::make_error_code(std::errc::permission_denied));
    } catch (...) {
        kept = std::current_exception();
    }
    for (int time = 1; time <= 2; ++time) {
        try {
            std::rethrow_exception(kept);
        } catch (const std::system_error& error) {
            Say("kept exception thrown again (%d), code %d", time, error.code().value());
        }
    }
}

// A thrown object far larger than the room the run-time leaves before it.
struct Large {
    Large()
    {
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7);
    }
    unsigned char bytes[4096];
};

void LargeObject()
{
    try {
        throw Large();
    } catch (const Large& caught) {
        bool same = true;
        for (size_t i = 0; i < sizeof caught.bytes; ++i)
            same = same && caught.bytes[i] == static_cast<unsigned char>(i * 7);
        Say("caught a large object, %s", same ? "whole" : "changed");
    }
}

extern "C" void CallWithCleanup(void (*call)(), int* cleaned);

void ThrowNine()
{
    throw 9;
}

// The C function's frame has GCC's C personality routine.
void CleanupInC()
{
    int cleaned = 0;
    try {
        CallWithCleanup(ThrowNine, &cleaned);
    } catch (int value) {
        Say("C cleanup %s, caught %d", cleaned ? "ran" : "skipped", value);
    }
}

int framesUnwound = 0;

struct CountedFrame {
    [[gnu::noinline]] ~CountedFrame() { ++framesUnwound; }
};

// A frame of its own at each depth, each with a destructor to run on the
// way out.
[[gnu::noinline]] int Descend(int depth)
{
    const CountedFrame frame;
    if (depth == 0)
        throw depth;
    return Descend(depth - 1) + 1;
}

void ManyFrames()
{
    try {
        Say("returned %d", Descend(300));
    } catch (int) {
        Say("%d frames unwound", framesUnwound);
    }
}

DWORD WINAPI ThrowOnThisThread(void*)
{
    ThrowAndCatch();
    return 0;
}

class ExceptionProbe : public ZApplication {
public:
    bool InitInstance() override
    {
        ThrowAndCatch();
        if (CommandLineHas(L"second-thread")) {
            const HANDLE thread = CreateThread(nullptr, 0, ThrowOnThisThread, nullptr, 0, nullptr);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
            Say("second thread done");
            return false;
        }
        NestedAndRethrown();
        LibraryError();
        OutOfMemory();
        FunctionAndSystemErrors();
        KeptAndThrownAgain();
        LargeObject();
        CleanupInC();
        ManyFrames();
        Say("%d in flight at the end", std::uncaught_exceptions());
        return false;
    }
};

ExceptionProbe application;

} // namespace
