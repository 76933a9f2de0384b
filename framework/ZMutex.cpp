#include "ZMutex.h"

ZMutex::~ZMutex()
{
    if (handle && handle != INVALID_HANDLE_VALUE)
        ReleaseMutex(handle);
}
