/*
 * Answers the SDK factory's entry point with one process-wide stub. Its device manager does
 * nothing: a search returns 0, lookups return null, and only the found-model set holds data, which
 * SetStubFoundModels replaces. GetStreamManager returns null.
 */
#include "StubSdk.h"

#include "IOrvandelCameraSDK.h"

namespace {

class StubDeviceManager : public IDeviceManager {
public:
    int StartSearch() override { return 0; }
    void RegisterResponser(IDiscoverResponser*) override {}
    void UnregisterResponser(IDiscoverResponser*) override {}
    void AddOwnModel(std::string) override {}
    DeviceMap* GetDeviceMap(int) override { return nullptr; }
    IDevice* FindDevice(std::string) override { return nullptr; }
    std::set<std::string>* GetFoundModels() override { return &m_found; }
    void SetLocalIP(const std::string&) override {}

    std::set<std::string> m_found;
};

class StubSdk : public IOrvandelCameraSDK {
public:
    IDeviceManager* GetDeviceManager() override { return &m_manager; }
    IStreamManager* GetStreamManager() override { return nullptr; }
    void Release() override {}

    StubDeviceManager m_manager;
};

StubSdk& Sdk()
{
    // The function-local static is built on first use and shared by every caller, so models set by
    // one test stay until they are replaced.
    static StubSdk sdk;
    return sdk;
}

} // namespace

IOrvandelCameraSDK* OrvandelCameraSDKFactory::GetOrvCameraSDK() { return &Sdk(); }

void SetStubFoundModels(const std::set<std::string>& models) { Sdk().m_manager.m_found = models; }
