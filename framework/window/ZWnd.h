#pragma once

#include <windows.h>

#include "../ZHandle.h"

// A window object bound to a window handle.
class ZWnd : public ZHandle<HWND> {
public:
    ZWnd() : handleRef(handle) {}

    // False when h is not a window; does not bind.
    bool Attach(HWND h) override;

    // Idle hook for the application's idle windows; true asks for more idle calls.
    virtual bool OnIdle();

protected:
    HWND& handleRef;
};
