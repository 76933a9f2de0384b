#pragma once

#include <windows.h>

#include "ZHandle.h"

// A kernel object handle, whose invalid value is INVALID_HANDLE_VALUE.
class ZWinHandle : public ZHandle<HANDLE> {
public:
    explicit ZWinHandle(HANDLE initial) : ZHandle(initial) {}

    HANDLE InvalidHandle() const override { return INVALID_HANDLE_VALUE; }

    // Closes anything but 0, INVALID_HANDLE_VALUE included; always true.
    bool Close() override;
};
