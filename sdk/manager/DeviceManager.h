#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <set>
#include <string>

#include "DeviceBackends.h"
#include "IDeviceManager.h"

// Runs the mDNS search, then the WS-Discovery search, and sorts what they find
// into devices on the local segment and devices on another one.
class DeviceManager final : public IDeviceManager {
public:
    static constexpr const char* kMakerPrefix = "Orvandel-";

    explicit DeviceManager(const DeviceBackends& backends);
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    int StartSearch() override;
    void RegisterResponser(IDiscoverResponser* responser) override;
    void UnregisterResponser(IDiscoverResponser* responser) override;
    void AddOwnModel(std::string model) override;
    DeviceMap* GetDeviceMap(int which) override;
    IDevice* FindDevice(std::string mac) override;
    std::set<std::string>* GetFoundModels() override;
    void SetLocalIP(const std::string& localIp) override;

private:
    static void FoundCallback(DiscoverDeviceInfo* info, void* user);
    static void MdnsDoneCallback(void* user, int count);
    static void OnvifDoneCallback(void* user, int count);
    void OnDeviceFound(DiscoverDeviceInfo* info);
    // One line on standard error when a record is refused because another
    // address already holds its MAC.
    void ReportRefusedClaim(IDevice* held, const DiscoverDeviceInfo& refused);
    void OnSearchDone(int which);
    void TellListeners();
    void StartOnvifSearch();
    void ClearDevices(DeviceMap& map);

    DeviceBackends m_backends;
    std::recursive_mutex m_responserMutex; // around m_responsers and the walk over it
    std::list<IDiscoverResponser*> m_responsers;
    DeviceMap m_sameSegmentDevices;
    DeviceMap m_diffSegmentDevices;
    std::set<std::string> m_ownModels;
    IDiscover* m_mdnsDiscover = nullptr;
    IDiscover* m_onvifDiscover = nullptr;
    std::atomic<bool> m_onvifDone{false};
    std::atomic<bool> m_mdnsDone{false};
    std::mutex m_mutex;
    std::set<std::string> m_foundModels;
    std::string m_localIp;
};
