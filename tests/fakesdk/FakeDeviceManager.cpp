// The fake device manager: searches over the fake network.
#include "FakeDeviceManager.h"

#include <algorithm>

#include "FakeDevice.h"
#include "FakeWorld.h"
#include "IDiscoverResponser.h"

namespace fakesdk {
namespace {

const char* const kObject = "DeviceManager";

} // namespace

// m_stopping is set before the wake, so a search woken at its gate sees it and returns without
// filling maps or calling listeners.
FakeDeviceManager::~FakeDeviceManager()
{
    // A held or delayed search gives up; no listener is called any more.
    m_stopping = true;
    detail::WakeSearches();
    JoinSearches();
    for (std::thread& search : m_searches)
        search.detach(); // only the calling thread itself is left: it is on its way out
    // The devices are deleted only after the other search threads are joined, so none is still
    // being created.
    ClearDevices(m_sameSegmentDevices);
    ClearDevices(m_diffSegmentDevices);
}

void FakeDeviceManager::JoinSearches()
{
    // Skipping the calling thread keeps a search thread that ends up here, for instance from a
    // listener, from joining itself.
    auto self = std::this_thread::get_id();
    for (std::thread& search : m_searches)
        if (search.joinable() && search.get_id() != self)
            search.join();
    // Joined threads are dropped so the list does not grow from search to search; only the calling
    // thread's entry can stay.
    m_searches.erase(std::remove_if(m_searches.begin(), m_searches.end(),
                                    [](const std::thread& search) { return !search.joinable(); }),
                     m_searches.end());
}

int FakeDeviceManager::StartSearch()
{
    detail::Log(kObject, "StartSearch");
    // A search started while one runs waits for it (the program never does that).
    JoinSearches();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The previous search's devices are deleted before the new search fills the maps, so any
        // pointer the program still holds from them dangles.
        ClearDevices(m_sameSegmentDevices);
        ClearDevices(m_diffSegmentDevices);
        m_foundModels.clear();
    }
    // Returns 1 at once; the maps stay empty until the thread has filled them.
    m_searches.emplace_back(&FakeDeviceManager::RunSearch, this);
    return 1;
}

void FakeDeviceManager::RunSearch()
{
    // A stopped or closed gate ends the search with empty maps and no listener called.
    if (!detail::PassSearchGate(m_stopping))
        return;
    std::vector<IDiscoverResponser*> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Camera* camera : detail::FoundCameras()) {
            // The camera's sameSegment flag picks the map; devices are keyed by MAC.
            DeviceMap& map = camera->State().sameSegment ? m_sameSegmentDevices : m_diffSegmentDevices;
            map[camera->Mac()] = new FakeDevice(*camera);
        }
        m_foundModels = detail::FoundModels();
        // The listeners are copied under the lock and called without it, so a listener may
        // register, unregister or read the maps without deadlock.
        listeners = m_responsers;
    }
    for (IDiscoverResponser* listener : listeners)
        listener->OnSearchFinished();
    detail::Log(kObject, "OnSearchFinished", std::to_string(listeners.size()) + " listeners");
}

void FakeDeviceManager::ClearDevices(DeviceMap& map)
{
    // Every entry was made by RunSearch as a FakeDevice, so the cast from IDevice is exact.
    for (auto& entry : map)
        delete static_cast<FakeDevice*>(entry.second);
    map.clear();
}

void FakeDeviceManager::RegisterResponser(IDiscoverResponser* responser)
{
    detail::Log(kObject, "RegisterResponser");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Registering the same listener twice keeps one entry, so it is told once per search.
    if (std::find(m_responsers.begin(), m_responsers.end(), responser) == m_responsers.end())
        m_responsers.push_back(responser);
}

void FakeDeviceManager::UnregisterResponser(IDiscoverResponser* responser)
{
    detail::Log(kObject, "UnregisterResponser");
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_responsers.begin(), m_responsers.end(), responser);
    if (it != m_responsers.end())
        m_responsers.erase(it);
}

std::vector<IDiscoverResponser*> FakeDeviceManager::Responsers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_responsers;
}

void FakeDeviceManager::AddOwnModel(std::string model) { detail::Log(kObject, "AddOwnModel", std::move(model)); }

// Any value other than the two map constants gives nullptr.
DeviceMap* FakeDeviceManager::GetDeviceMap(int which)
{
    detail::Log(kObject, "GetDeviceMap", std::to_string(which));
    if (which == DEVICE_MAP_SAME_SEGMENT)
        return &m_sameSegmentDevices;
    if (which == DEVICE_MAP_DIFF_SEGMENT)
        return &m_diffSegmentDevices;
    return nullptr;
}

IDevice* FakeDeviceManager::FindDevice(std::string mac)
{
    detail::Log(kObject, "FindDevice", mac);
    // The same-segment map is searched first, so it wins if both hold the MAC.
    for (DeviceMap* map : {&m_sameSegmentDevices, &m_diffSegmentDevices}) {
        auto it = map->find(mac);
        if (it != map->end())
            return it->second;
    }
    return nullptr;
}

std::set<std::string>* FakeDeviceManager::GetFoundModels()
{
    detail::Log(kObject, "GetFoundModels");
    // The set is replaced on each search, and StartSearch clears it before the new search runs.
    return &m_foundModels;
}

void FakeDeviceManager::SetLocalIP(const std::string& localIp) { detail::Log(kObject, "SetLocalIP", localIp); }

} // namespace fakesdk
