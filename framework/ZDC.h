#pragma once

#include <windows.h>

#include "ZHandle.h"

// A device context; destroying the object neither releases nor deletes it.
class ZDC : public ZHandle<HDC> {
public:
    ZDC() : handleRef(handle) {}

    bool IsValid() const override { return handleRef != nullptr; }
    // Returns the handle and empties the object, whatever the handle was.
    HDC Detach() override;
    // DeleteDC on a held context; false for an empty object or a failed call.
    virtual bool Delete();

protected:
    HDC& handleRef;
};
