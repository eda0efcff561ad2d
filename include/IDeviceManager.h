#pragma once

#include <map>
#include <set>
#include <string>

class IDevice;
class IDiscoverResponser;

// MAC text -> device; the manager owns the devices.
using DeviceMap = std::map<std::string, IDevice*>;

enum : int {
    DEVICE_MAP_SAME_SEGMENT = 0,
    DEVICE_MAP_DIFF_SEGMENT = 1,
};

// Searches (mDNS, then WS-Discovery) and keeps the devices found. Which calls
// may run during a search, and on which thread listeners are told:
// include/THREADS.md.
class IDeviceManager {
public:
    // Deletes the devices of the previous search and starts a new one; returns
    // what the mDNS search's Start returned.
    virtual int StartSearch() = 0;
    virtual void RegisterResponser(IDiscoverResponser* responser) = 0;
    virtual void UnregisterResponser(IDiscoverResponser* responser) = 0;
    // A model name (exact, case-sensitive) to count as the maker's own.
    virtual void AddOwnModel(std::string model) = 0;
    // DEVICE_MAP_SAME_SEGMENT or DEVICE_MAP_DIFF_SEGMENT; null for other values.
    virtual DeviceMap* GetDeviceMap(int which) = 0;
    virtual IDevice* FindDevice(std::string mac) = 0;
    // The maker's own models seen by the last search.
    virtual std::set<std::string>* GetFoundModels() = 0;
    virtual void SetLocalIP(const std::string& localIp) = 0;

protected:
    ~IDeviceManager() = default;
};
