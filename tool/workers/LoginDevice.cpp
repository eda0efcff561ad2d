/*
 * Converts the process-wide QString credentials to UTF-8 std::strings and logs one device in
 * through IDevice, skipping a device that reports it is already logged in.
 */
#include "LoginDevice.h"

#include "DeviceLists.h"
#include "IDevice.h"

LoginCredentials CurrentLoginCredentials()
{
    return LoginCredentials{g_loginUserName.toUtf8().toStdString(), g_loginPassword.toUtf8().toStdString()};
}

bool LoginDevice(IDevice* device, const LoginCredentials& credentials, const std::function<bool()>& stopAsked)
{
    if (device == nullptr) {
        return false;
    }
    if (device->IsLoggedIn()) {
        return true;
    }
    device->SetUserName(credentials.userName);
    device->SetPassword(credentials.password);
    // Only DEVICE_OK counts as success; any other code is a failure.
    return device->LoginUnlessStopped(stopAsked) == DEVICE_OK;
}

bool LoginDevice(IDevice* device) { return LoginDevice(device, CurrentLoginCredentials()); }
