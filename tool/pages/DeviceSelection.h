#pragma once

#include <list>
#include <set>
#include <string>
#include <vector>

class IDevice;
class IDeviceManager;

// The cameras selected in the visible device table, in selection order. Changed
// on the GUI thread only, and emptied before every search, whose start deletes them.
class DeviceSelection {
public:
    static DeviceSelection* GetInstance();

    void Clear();
    void AddDevice(IDevice* device);
    // The addresses of the reachable cameras that are not selected, in MAC
    // order; valid until the next call.
    std::vector<std::string>* RefreshOtherDevices();

    // A copy, for readers that work on it.
    std::list<IDevice*> Devices() const { return m_devices; }
    int Count() const { return static_cast<int>(m_devices.size()); }
    bool Contains(IDevice* device) const { return m_deviceSet.count(device) != 0; }

private:
    DeviceSelection();

    IDeviceManager* m_deviceManager;
    std::list<IDevice*> m_devices;
    std::set<IDevice*> m_deviceSet;
    std::list<IDevice*> m_otherDevices;
    std::vector<std::string> m_otherDeviceIPs;
};
