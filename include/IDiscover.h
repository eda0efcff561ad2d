#pragma once

#include <cstdint>
#include <string>

#include "DiscoverDeviceInfo.h"
#include "IMyUnknown.h"

// A device search (WS-Discovery in Probemux, mDNS in Zeroscan). Both follow
// one contract:
//
// - Start returns non-zero: the search runs. Found callbacks, then exactly
//   one done callback, arrive on the search's own thread; done is the last.
// - Start returns 0: no search was started and no callback comes, now or
//   later. The caller treats that search as ended.
// - Release during a search ends it without a done callback. It may be called
//   from inside either callback; no callback comes after it.
//
// Blocking times, threads and what a callback may call: include/THREADS.md.
class IDiscover : public IMyUnknown {
public:
    // Stops a running search, waits for its thread (unless called from inside
    // one of its callbacks) and frees the object.
    void Release() override = 0;
    // Used from the next Start on.
    virtual void SetCallbacks(DiscoverFoundCallback found, DiscoverDoneCallback done, void* user) = 0;
    // Starts one search and returns at once with a non-zero handle, or 0 when
    // no search could be started (see above). A search still running is
    // waited for first. From inside this object's own callbacks it returns 0.
    virtual int Start() = 0;
    // Interface to search on, as dotted IPv4 text, for the next Start. Returns
    // the address in network byte order as inet_addr() would (all bits set
    // for invalid text).
    virtual uint32_t SetLocalIP(const std::string& address) = 0;

protected:
    ~IDiscover() = default;
};
