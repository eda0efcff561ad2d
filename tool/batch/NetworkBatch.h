#pragma once

#include <chrono>
#include <string>
#include <vector>

class IDevice;

// Everything one network batch needs, copied on the GUI thread when it starts
// and owned by the worker from then on: the worker reads no tab, selection or
// setting while it runs.
struct NetworkBatch {
    bool dhcp = false;
    std::string mask;                           // static batch only
    std::string gateway;                        // static batch only
    std::string localIp;                        // the interface the SDK uses for cameras on another segment
    std::vector<IDevice*> devices;              // in selection order
    std::vector<std::string> addresses;         // static batch: the targets, ascending; the i-th camera draws the i-th
    std::chrono::milliseconds gap{0};           // after each camera of the first pass
    std::chrono::milliseconds deferredWait{0};  // before the second pass
    std::chrono::milliseconds secondPassGap{0}; // after each camera of the second pass
};
