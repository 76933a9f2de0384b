#pragma once

#include <stddef.h>

// The room that the framework's run-time leaves before a thrown object for
// the C++ library's record of it (see ExceptionMemory.cpp): at least the
// size of that record, which the library places right before the object.
constexpr size_t exceptionHeaderRoom = 256;
