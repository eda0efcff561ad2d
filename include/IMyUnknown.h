#pragma once

// Base of every object handed out by our shared libraries. Objects are never
// deleted through an interface pointer: the library that made them frees them
// in Release, so the destructor is protected and deliberately not virtual.
class IMyUnknown {
public:
    virtual void Release() = 0;

protected:
    ~IMyUnknown() = default;
};
