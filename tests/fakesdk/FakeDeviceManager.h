#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "IDeviceManager.h"

namespace fakesdk {

// The device manager over the fake network. A search deletes the previous
// search's devices at once (stale pointers then fault under AddressSanitizer,
// as with the real SDK), then a thread of its own fills both maps from the
// cameras that are found and tells the listeners. Every call is logged; what
// the test sets (cameras, found models) decides what is found, so the local
// address and the own models are only logged.
class FakeDeviceManager final : public IDeviceManager {
public:
    FakeDeviceManager() = default;
    ~FakeDeviceManager();
    FakeDeviceManager(const FakeDeviceManager&) = delete;
    FakeDeviceManager& operator=(const FakeDeviceManager&) = delete;

    int StartSearch() override;
    void RegisterResponser(IDiscoverResponser* responser) override;
    void UnregisterResponser(IDiscoverResponser* responser) override;
    void AddOwnModel(std::string model) override;
    DeviceMap* GetDeviceMap(int which) override;
    IDevice* FindDevice(std::string mac) override;
    std::set<std::string>* GetFoundModels() override;
    void SetLocalIP(const std::string& localIp) override;

    std::vector<IDiscoverResponser*> Responsers();

private:
    void RunSearch();
    void ClearDevices(DeviceMap& map);
    // Joins the search threads that have to end first; never the calling one.
    void JoinSearches();

    std::vector<IDiscoverResponser*> m_responsers;
    std::mutex m_mutex; // the maps and the found models while a search fills them
    DeviceMap m_sameSegmentDevices;
    DeviceMap m_diffSegmentDevices;
    std::set<std::string> m_foundModels;
    std::vector<std::thread> m_searches;
    std::atomic<bool> m_stopping{false};
};

} // namespace fakesdk
