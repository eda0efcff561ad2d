#include "DeviceManager.h"

#include <algorithm>
#include <cstdio>

#include "IDevice.h"
#include "IDiscoverResponser.h"
#include "SocketLayer.h"

namespace {

// A MAC text from the network, safe for a terminal: bytes outside printable
// ASCII as \xNN.
std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

} // namespace

DeviceManager::DeviceManager(const DeviceBackends& backends) : m_backends(backends) { StartSocketLayer(); }

DeviceManager::~DeviceManager()
{
    StopSocketLayer();
    {
        // Waits for a walk over the listeners that a search thread is in; no
        // listener is called after this.
        std::lock_guard<std::recursive_mutex> lock(m_responserMutex);
        m_responsers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex); // a found record may be in hand
        m_ownModels.clear();
    }
    if (m_mdnsDiscover) {
        m_mdnsDiscover->Release();
        m_mdnsDiscover = nullptr;
    }
    if (m_onvifDiscover) {
        m_onvifDiscover->Release(); // stops a running search and waits for it
        m_onvifDiscover = nullptr;
    }
    ClearDevices(m_sameSegmentDevices);
    ClearDevices(m_diffSegmentDevices);
    m_foundModels.clear();
}

void DeviceManager::ClearDevices(DeviceMap& map)
{
    for (auto& entry : map)
        if (entry.second && m_backends.destroyDevice)
            m_backends.destroyDevice(entry.second);
    map.clear();
}

int DeviceManager::StartSearch()
{
    ClearDevices(m_sameSegmentDevices);
    ClearDevices(m_diffSegmentDevices);
    m_foundModels.clear();
    if (!m_mdnsDiscover && m_backends.createMdnsSearch)
        m_mdnsDiscover = m_backends.createMdnsSearch();
    if (!m_onvifDiscover && m_backends.createOnvifSearch)
        m_onvifDiscover = m_backends.createOnvifSearch();
    m_mdnsDone = false;
    m_onvifDone = false;
    if (m_mdnsDiscover)
        m_mdnsDiscover->SetCallbacks(&FoundCallback, &MdnsDoneCallback, this);
    if (m_onvifDiscover)
        m_onvifDiscover->SetCallbacks(&FoundCallback, &OnvifDoneCallback, this);
    if (m_mdnsDiscover)
        m_mdnsDiscover->SetLocalIP(m_localIp);
    if (m_onvifDiscover)
        m_onvifDiscover->SetLocalIP(m_localIp);

    // A search whose Start returns 0 calls nothing: end it here, so the
    // WS-Discovery search still runs and the listeners are told once.
    int result = m_mdnsDiscover ? m_mdnsDiscover->Start() : 0;
    if (result == 0)
        OnSearchDone(0);
    return result;
}

void DeviceManager::StartOnvifSearch()
{
    if (!m_onvifDiscover || m_onvifDiscover->Start() == 0)
        OnSearchDone(1);
}

void DeviceManager::MdnsDoneCallback(void* user, int) { static_cast<DeviceManager*>(user)->OnSearchDone(0); }

void DeviceManager::OnvifDoneCallback(void* user, int) { static_cast<DeviceManager*>(user)->OnSearchDone(1); }

void DeviceManager::OnSearchDone(int which)
{
    // Each search ends once: by its one done callback, or here when its Start
    // returned 0 (include/IDiscover.h).
    if (which == 0) {
        m_mdnsDone = true;
        StartOnvifSearch();
        return;
    }
    m_onvifDone = true;
    if (m_mdnsDone)
        TellListeners();
}

void DeviceManager::TellListeners()
{
    // Held across the calls, so that once UnregisterResponser (or the
    // destructor) has returned on another thread that listener is not called
    // any more. Recursive, so a listener may register or unregister from
    // inside its call; the walk is over a copy, and a listener removed on the
    // way is skipped.
    std::lock_guard<std::recursive_mutex> lock(m_responserMutex);
    const std::list<IDiscoverResponser*> listeners = m_responsers;
    for (IDiscoverResponser* r : listeners)
        if (std::find(m_responsers.begin(), m_responsers.end(), r) != m_responsers.end())
            r->OnSearchFinished();
}

void DeviceManager::FoundCallback(DiscoverDeviceInfo* info, void* user)
{
    static_cast<DeviceManager*>(user)->OnDeviceFound(info);
}

void DeviceManager::OnDeviceFound(DiscoverDeviceInfo* info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string prefix = kMakerPrefix;
    if (info->model == prefix)
        return;
    if (info->model.compare(0, prefix.size(), prefix) == 0) {
        info->model.erase(0, prefix.size());
        info->ownModel = true;
        m_foundModels.insert(info->model);
    }
    if (!info->ownModel && m_ownModels.count(info->model)) {
        info->ownModel = true;
        m_foundModels.insert(info->model);
    }

    auto make = [&]() { return m_backends.createDevice ? m_backends.createDevice(*info) : nullptr; };
    if (info->sameSegment) {
        if (auto held = m_sameSegmentDevices.find(info->mac); held != m_sameSegmentDevices.end()) {
            ReportRefusedClaim(held->second, *info); // the first answer wins
            return;
        }
        for (const auto& entry : m_sameSegmentDevices)
            if (entry.second && entry.second->GetIP() == info->ip)
                return;
        auto other = m_diffSegmentDevices.find(info->mac);
        if (other != m_diffSegmentDevices.end()) {
            if (other->second && m_backends.destroyDevice)
                m_backends.destroyDevice(other->second);
            m_diffSegmentDevices.erase(other);
        }
        if (IDevice* device = make())
            m_sameSegmentDevices[info->mac] = device;
        return;
    }
    for (DeviceMap* map : {&m_sameSegmentDevices, &m_diffSegmentDevices})
        if (auto held = map->find(info->mac); held != map->end()) {
            ReportRefusedClaim(held->second, *info);
            return;
        }
    if (IDevice* device = make())
        m_diffSegmentDevices[info->mac] = device;
}

void DeviceManager::ReportRefusedClaim(IDevice* held, const DiscoverDeviceInfo& refused)
{
    // Any host on the link can answer with a camera's MAC; whoever answers
    // first holds the row, so the user is told when someone else tried too.
    const std::string kept = held ? held->GetIP() : std::string();
    if (kept == refused.ip)
        return; // the same device answering both searches
    std::fprintf(stderr, "camvane: MAC %s claimed by a second address: kept %s, refused %s\n",
                 Printable(refused.mac).c_str(), kept.c_str(), refused.ip.c_str());
}

void DeviceManager::RegisterResponser(IDiscoverResponser* responser)
{
    std::lock_guard<std::recursive_mutex> lock(m_responserMutex);
    if (std::find(m_responsers.begin(), m_responsers.end(), responser) == m_responsers.end())
        m_responsers.push_back(responser);
}

void DeviceManager::UnregisterResponser(IDiscoverResponser* responser)
{
    std::lock_guard<std::recursive_mutex> lock(m_responserMutex);
    auto it = std::find(m_responsers.begin(), m_responsers.end(), responser);
    if (it != m_responsers.end())
        m_responsers.erase(it);
}

void DeviceManager::AddOwnModel(std::string model) { m_ownModels.insert(std::move(model)); }

DeviceMap* DeviceManager::GetDeviceMap(int which)
{
    if (which == DEVICE_MAP_SAME_SEGMENT)
        return &m_sameSegmentDevices;
    if (which == DEVICE_MAP_DIFF_SEGMENT)
        return &m_diffSegmentDevices;
    return nullptr;
}

IDevice* DeviceManager::FindDevice(std::string mac)
{
    auto same = m_sameSegmentDevices.find(mac);
    if (same != m_sameSegmentDevices.end())
        return same->second;
    auto diff = m_diffSegmentDevices.find(mac);
    return diff != m_diffSegmentDevices.end() ? diff->second : nullptr;
}

std::set<std::string>* DeviceManager::GetFoundModels() { return &m_foundModels; }

void DeviceManager::SetLocalIP(const std::string& localIp) { m_localIp = localIp; }
