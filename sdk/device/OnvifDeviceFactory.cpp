/*
 * Makes ONVIFDevice objects from search records and deletes them as ONVIFDevice.
 */
#include "OnvifDeviceFactory.h"

#include "ONVIFDevice.h"

IDevice* CreateOnvifDevice(const DiscoverDeviceInfo& record) { return new ONVIFDevice(&record); }

void DestroyOnvifDevice(IDevice* device) { delete static_cast<ONVIFDevice*>(device); }
