#include "OrvandelCameraSDK.h"

#include <new>

#include "CreateDiscover.h"
#include "CreateZeroscanDiscover.h"
#include "OnvifDeviceFactory.h"
#include "StreamerFactory.h"

namespace {

// Made on the first request, on one thread, before any other thread uses the
// SDK; released when no other thread uses it any more.
OrvandelCameraSDK* g_cameraSdk = nullptr;

DeviceBackends RealDeviceBackends()
{
    DeviceBackends b;
    b.createMdnsSearch = &CreateDiscoverObject;
    b.createOnvifSearch = &CreateONIFDiscoverObject;
    b.createDevice = &CreateOnvifDevice;
    b.destroyDevice = &DestroyOnvifDevice;
    return b;
}

StreamBackends RealStreamBackends()
{
    StreamBackends b;
    b.create = &StreamerFactory::CreateStreamInterface;
    b.release = &StreamerFactory::ReleaseStreamInterface;
    return b;
}

} // namespace

OrvandelCameraSDK::OrvandelCameraSDK(const DeviceBackends& devices, const StreamBackends& streams)
    : m_deviceManager(devices),
      m_streamManager(streams)
{
}

void OrvandelCameraSDK::Release()
{
    if (!g_cameraSdk)
        return;
    OrvandelCameraSDK* sdk = g_cameraSdk;
    g_cameraSdk = nullptr;
    delete sdk;
}

IOrvandelCameraSDK* OrvandelCameraSDKFactory::GetOrvCameraSDK()
{
    if (!g_cameraSdk)
        g_cameraSdk = new (std::nothrow) OrvandelCameraSDK(RealDeviceBackends(), RealStreamBackends());
    return g_cameraSdk;
}
