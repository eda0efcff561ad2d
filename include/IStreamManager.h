#pragma once

#include <string>

class IOrvStream;

// Live streams by stream address, made by the Stream library. Used from one
// thread (the program's GUI thread).
class IStreamManager {
public:
    virtual IOrvStream* GetStream(const std::string& address) = 0;
    virtual IOrvStream* CreateStream(const std::string& address) = 0;
    virtual void ReleaseStream(const std::string& address) = 0;

protected:
    ~IStreamManager() = default;
};
