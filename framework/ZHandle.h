#pragma once

#include "ZObject.h"

// One operating-system handle. The object never creates what the handle
// stands for and, by default, never releases it either.
template <typename T>
class ZHandle : public ZObject {
public:
    ZHandle() = default;
    explicit ZHandle(T initial) : handle(initial) {}
    ZHandle(const ZHandle&) = delete;
    ZHandle& operator=(const ZHandle&) = delete;

    // A virtual call from a destructor runs this class's own Close, which
    // only forgets the handle; classes that must release do it themselves.
    ~ZHandle() override
    {
        if (owner)
            ZHandle::Close();
    }

    // Neither 0 nor the class's invalid value.
    bool IsValid() const override { return handle != T() && handle != InvalidHandle(); }

    // The value that stands for "no handle" in this class.
    virtual T InvalidHandle() const { return T(); }

    // Takes h without releasing the previous handle; refuses 0 and the invalid value.
    virtual bool Attach(T h)
    {
        if (h == T() || h == InvalidHandle())
            return false;
        handle = h;
        return true;
    }

    // Gives the handle up; an empty object answers with the invalid value.
    virtual T Detach()
    {
        if (handle == T() || handle == InvalidHandle())
            return InvalidHandle();
        T h = handle;
        handle = InvalidHandle();
        return h;
    }

    // Forgets the handle; nothing is released.
    virtual bool Close()
    {
        handle = ZHandle::InvalidHandle();
        return true;
    }

    T GetHandle() const { return handle; }

protected:
    T handle = T();
    bool owner = false;
};
