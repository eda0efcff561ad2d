#pragma once

#include "DeviceManager.h"
#include "IOrvandelCameraSDK.h"
#include "StreamManager.h"

// The one SDK object of the process: a device manager and a stream manager.
// Members are destroyed in reverse order, so streams stop before the device
// manager ends its searches and deletes its devices.
class OrvandelCameraSDK final : public IOrvandelCameraSDK {
public:
    OrvandelCameraSDK(const DeviceBackends& devices, const StreamBackends& streams);
    OrvandelCameraSDK(const OrvandelCameraSDK&) = delete;
    OrvandelCameraSDK& operator=(const OrvandelCameraSDK&) = delete;

    IDeviceManager* GetDeviceManager() override { return &m_deviceManager; }
    IStreamManager* GetStreamManager() override { return &m_streamManager; }
    void Release() override;

private:
    friend class OrvandelCameraSDKFactory;
    ~OrvandelCameraSDK() = default;

    DeviceManager m_deviceManager;
    StreamManager m_streamManager;
};
