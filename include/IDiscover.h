#pragma once

#include <cstdint>
#include <string>

#include "DiscoverDeviceInfo.h"
#include "IMyUnknown.h"

// A device search (WS-Discovery in Probemux, mDNS in Zeroscan). Found and done
// callbacks arrive on the search's own thread; done is the last one of a search.
class IDiscover : public IMyUnknown {
public:
    void Release() override = 0;
    virtual void SetCallbacks(DiscoverFoundCallback found, DiscoverDoneCallback done, void* user) = 0;
    // Starts one search and returns at once: the search thread's handle, 0 when
    // no search could be started (then neither callback comes).
    virtual int Start() = 0;
    // Interface to search on, as dotted IPv4 text. Returns the address in network
    // byte order as inet_addr() would (all bits set for invalid text).
    virtual uint32_t SetLocalIP(const std::string& address) = 0;

protected:
    ~IDiscover() = default;
};
