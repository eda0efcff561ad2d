#pragma once

#include <map>
#include <string>

#include "IStreamManager.h"

// How streams are made and freed: the Stream library, or fakes in tests.
struct StreamBackends {
    IOrvStream* (*create)() = nullptr;
    void (*release)(IOrvStream* stream) = nullptr;
};

// Holds one stream per stream address. A released stream leaves its address
// with no stream under it.
class StreamManager final : public IStreamManager {
public:
    explicit StreamManager(const StreamBackends& backends);
    ~StreamManager();
    StreamManager(const StreamManager&) = delete;
    StreamManager& operator=(const StreamManager&) = delete;

    IOrvStream* GetStream(const std::string& address) override;
    IOrvStream* CreateStream(const std::string& address) override;
    void ReleaseStream(const std::string& address) override;

private:
    void StopAndFree(IOrvStream* stream);

    StreamBackends m_backends;
    std::map<std::string, IOrvStream*> m_streams;
};
