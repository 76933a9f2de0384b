// The framework's run-time keeps a thrown exception in a block of its own
// (runtime/ExceptionMemory.cpp), with a fixed room before the object for the
// C++ library's record of it. This program links the library's own memory
// for exceptions, so it can ask the library how large that record is.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <typeinfo>

#include "runtime/ExceptionMemory.h"

TEST(ExceptionMemoryTest, TheLibrarysRecordOfAThrownObjectFitsTheRoomBeforeIt)
{
    void* thrown = __cxxabiv1::__cxa_allocate_exception(sizeof(int));
    ASSERT_NE(nullptr, thrown);
    const void* record =
        __cxxabiv1::__cxa_init_primary_exception(thrown, const_cast<std::type_info*>(&typeid(int)), nullptr);
    const auto recordSize = static_cast<size_t>(static_cast<const char*>(thrown) - static_cast<const char*>(record));
    __cxxabiv1::__cxa_free_exception(thrown);
    EXPECT_GT(recordSize, 0u);
    EXPECT_LE(recordSize, exceptionHeaderRoom);
}
