/*
 * Holds the selected cameras as a list for order and a set for look-up, kept in step by Clear and
 * AddDevice. RefreshOtherDevices asks the SDK afresh for the same-segment cameras and keeps those
 * not selected, returning a pointer to its own address list.
 */
#include "DeviceSelection.h"

#include "IDevice.h"
#include "IOrvandelCameraSDK.h"

DeviceSelection* DeviceSelection::GetInstance()
{
    // Made on first use and never deleted, so it lasts until exit.
    static DeviceSelection* const instance = new DeviceSelection;
    return instance;
}

DeviceSelection::DeviceSelection() : m_deviceManager(nullptr)
{
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    m_deviceManager = sdk == nullptr ? nullptr : sdk->GetDeviceManager();
}

void DeviceSelection::Clear()
{
    m_devices.clear();
    m_deviceSet.clear();
}

void DeviceSelection::AddDevice(IDevice* device)
{
    m_devices.push_back(device);
    m_deviceSet.insert(device);
}

std::vector<std::string>* DeviceSelection::RefreshOtherDevices()
{
    // Both lists are emptied first, so a missing SDK or map yields an empty result.
    m_otherDevices.clear();
    m_otherDeviceIPs.clear();
    // The SDK object may have been released and made again since construction.
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    m_deviceManager = sdk == nullptr ? nullptr : sdk->GetDeviceManager();
    const DeviceMap* map =
        m_deviceManager == nullptr ? nullptr : m_deviceManager->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT);
    if (map == nullptr) {
        return &m_otherDeviceIPs;
    }
    // Iterates a copy of the map taken at this call.
    const DeviceMap devices = *map;
    for (const auto& entry : devices) {
        IDevice* device = entry.second;
        // Null entries and selected cameras are skipped; with 5 in the map and 2 selected, 3
        // addresses result.
        if (device != nullptr && m_deviceSet.count(device) == 0) {
            m_otherDevices.push_back(device);
            m_otherDeviceIPs.push_back(device->GetIP());
        }
    }
    return &m_otherDeviceIPs;
}
