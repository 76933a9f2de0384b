#pragma once

// Root of every framework class.
class ZObject {
public:
    virtual ~ZObject() = default;

    virtual bool IsValid() const = 0;
};
