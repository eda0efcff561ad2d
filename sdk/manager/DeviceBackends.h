#pragma once

#include "DiscoverDeviceInfo.h"
#include "IDiscover.h"

class IDevice;

// What the device manager makes things with: the two search libraries and the
// device object. The SDK object passes the real ones; tests pass fakes.
struct DeviceBackends {
    IDiscover* (*createMdnsSearch)() = nullptr;
    IDiscover* (*createOnvifSearch)() = nullptr;
    IDevice* (*createDevice)(const DiscoverDeviceInfo& record) = nullptr;
    void (*destroyDevice)(IDevice* device) = nullptr;
};
