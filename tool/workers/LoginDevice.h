#pragma once

#include <functional>
#include <string>

class IDevice;

// The user name and password of one login run, as 8-bit (UTF-8) texts.
struct LoginCredentials {
    std::string userName;
    std::string password;
};

// g_loginUserName and g_loginPassword, converted; read on the GUI thread.
LoginCredentials CurrentLoginCredentials();

// Logs in to one camera: true when it is logged in already (it keeps the
// credentials it was logged in with) or when Login with these credentials gives 0.
// Once `stopAsked` returns true the login sends no more requests and fails.
bool LoginDevice(IDevice* device, const LoginCredentials& credentials, const std::function<bool()>& stopAsked = {});
// The same with the process-wide credentials.
bool LoginDevice(IDevice* device);
