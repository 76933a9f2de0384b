#pragma once

#include "ZWinHandle.h"

// A held mutex: destruction releases it once and leaves the handle open.
class ZMutex : public ZWinHandle {
public:
    ZMutex() : ZWinHandle(nullptr) {}
    ~ZMutex() override;
};
