#pragma once

#include "DiscoverDeviceInfo.h"

class IDevice;

// What the device manager makes and deletes its devices with.
IDevice* CreateOnvifDevice(const DiscoverDeviceInfo& record);
void DestroyOnvifDevice(IDevice* device);
