#pragma once

#include <windows.h>

#include "ZHandle.h"
#include "ZString.h"

// A loaded module (HINSTANCE); the application object is one.
class ZModule : public ZHandle<HINSTANCE> {
public:
    ZModule() : handleRef(handle) {}
    ~ZModule() override { handleRef = nullptr; }

    // Full path of the module's file; empty for an empty object or on failure.
    ZString GetModulePath() const;

protected:
    HINSTANCE& handleRef;
};
