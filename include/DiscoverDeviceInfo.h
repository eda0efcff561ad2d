#pragma once

#include <cstdint>
#include <string>

// One device found by a search. A record passed to a found callback lives only
// during the call (include/THREADS.md); the callee may rewrite it in place.
struct DiscoverDeviceInfo {
    std::string ip;              // sender of the answer, dotted decimal
    std::string mac;             // normally 12 hexadecimal digits, no separators
    std::string model;           // hardware (model) name
    int32_t reserved = 0;        // always 0
    std::string name;            // its name (a name scope percent-decoded when that gives UTF-8)
    std::string xaddrs;          // service addresses exactly as announced (blank separated)
    bool sameSegment = false;    // reachable directly from the local interface
    bool supportsPubKey = false; // wants address assignment encrypted with its key
    bool ownModel = false;       // one of the maker's own models (set by the SDK)
};

using DiscoverFoundCallback = void (*)(DiscoverDeviceInfo* info, void* user);
using DiscoverDoneCallback = void (*)(void* user, int count);
