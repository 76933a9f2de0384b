#pragma once

#include <windows.h>

#include "ZHandle.h"

// A menu handle; destroying the object leaves the menu alone.
class ZMenu : public ZHandle<HMENU> {
public:
    ZMenu() : handleRef(handle) {}

    bool IsValid() const override { return handleRef != nullptr; }
    // Returns the handle and empties the object, whatever the handle was.
    HMENU Detach() override;

protected:
    HMENU& handleRef;
};
