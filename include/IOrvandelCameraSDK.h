#pragma once

#include "ExportMacros.h"
#include "IDeviceManager.h"
#include "IStreamManager.h"

// The process-wide SDK object.
class IOrvandelCameraSDK {
public:
    virtual IDeviceManager* GetDeviceManager() = 0;
    virtual IStreamManager* GetStreamManager() = 0;
    // Destroys the SDK object, its devices and streams; a later
    // GetOrvCameraSDK makes a new one. When it may be called:
    // include/THREADS.md.
    virtual void Release() = 0;

protected:
    ~IOrvandelCameraSDK() = default;
};

class CAMVANE_EXPORT OrvandelCameraSDKFactory {
public:
    // The SDK object, made on the first call; null only when out of memory.
    static IOrvandelCameraSDK* GetOrvCameraSDK();
};
