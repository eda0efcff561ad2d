#pragma once

#include <string>

class IOrvStream;

// Live streams by stream address, made by the Stream library. Threads and
// blocking: include/THREADS.md.
class IStreamManager {
public:
    virtual IOrvStream* GetStream(const std::string& address) = 0;
    virtual IOrvStream* CreateStream(const std::string& address) = 0;
    virtual void ReleaseStream(const std::string& address) = 0;

protected:
    ~IStreamManager() = default;
};
