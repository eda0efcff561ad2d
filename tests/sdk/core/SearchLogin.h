#pragma once

#include "IDevice.h"
#include "IOrvandelCameraSDK.h"
#include "SearchWaiter.h"

// Searches once from the sandbox's own address and logs in to the camera with
// this MAC with the simulator's default account; nullptr when the camera was
// not found or the login failed. The waiter stays registered.
inline IDevice* SearchAndLogIn(IDeviceManager* devices, SearchWaiter& waiter, const char* mac)
{
    devices->RegisterResponser(&waiter);
    devices->SetLocalIP("192.0.2.1");
    devices->StartSearch();
    if (!waiter.Wait(1))
        return nullptr;
    IDevice* camera = devices->FindDevice(mac);
    if (!camera)
        return nullptr;
    camera->SetUserName("admin");
    camera->SetPassword("admin");
    return camera->Login() == DEVICE_OK ? camera : nullptr;
}
