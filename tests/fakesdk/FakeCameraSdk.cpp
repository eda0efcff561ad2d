// The fake SDK object, the factory the program calls, and Reset.
#include <atomic>
#include <new>

#include "FakeDeviceManager.h"
#include "FakeStreamLayer.h"
#include "FakeWorld.h"
#include "IOrvandelCameraSDK.h"

namespace fakesdk {
namespace {

const char* const kObject = "CameraSDK";

// As in the real SDK: the device manager is made first and destroyed last, so
// streams are stopped before the devices go.
class FakeCameraSdk final : public IOrvandelCameraSDK {
public:
    FakeCameraSdk() : m_streamManager(detail::FakeStreamBackends()) { detail::SetSdkAlive(true); }
    ~FakeCameraSdk() { detail::SetSdkAlive(false); }
    FakeCameraSdk(const FakeCameraSdk&) = delete;
    FakeCameraSdk& operator=(const FakeCameraSdk&) = delete;

    IDeviceManager* GetDeviceManager() override
    {
        detail::Log(kObject, "GetDeviceManager");
        return &m_deviceManager;
    }
    FakeDeviceManager& Manager() { return m_deviceManager; }
    IStreamManager* GetStreamManager() override
    {
        detail::Log(kObject, "GetStreamManager");
        return &m_streamManager;
    }
    void Release() override;

private:
    FakeDeviceManager m_deviceManager;
    StreamManager m_streamManager; // the real one, over fake streams
};

std::atomic<FakeCameraSdk*> g_sdk{nullptr};

void FakeCameraSdk::Release()
{
    detail::Log(kObject, "Release");
    if (FakeCameraSdk* sdk = g_sdk.exchange(nullptr))
        delete sdk;
}

} // namespace

std::vector<IDiscoverResponser*> Responsers()
{
    FakeCameraSdk* sdk = g_sdk;
    return sdk == nullptr ? std::vector<IDiscoverResponser*>() : sdk->Manager().Responsers();
}

void Reset()
{
    detail::ReleaseAllLatches();
    if (FakeCameraSdk* sdk = g_sdk.exchange(nullptr))
        delete sdk;
    detail::ClearWorld();
    ClearCalls();
}

} // namespace fakesdk

IOrvandelCameraSDK* OrvandelCameraSDKFactory::GetOrvCameraSDK()
{
    using fakesdk::g_sdk;
    fakesdk::detail::Log(fakesdk::kObject, "GetOrvCameraSDK");
    if (!g_sdk)
        g_sdk = new (std::nothrow) fakesdk::FakeCameraSdk;
    return g_sdk;
}
