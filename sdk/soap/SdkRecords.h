#pragma once

#include <string>

// Service addresses of one camera, from its capabilities (and the extension
// service URL the device object builds from the camera's address).
struct ServiceAddresses {
    std::string deviceXAddr;
    std::string eventsXAddr;
    std::string mediaXAddr;
    std::string ptzXAddr;
    std::string analyticsXAddr;
    std::string imagingXAddr;
    std::string extensionUrl;
};

// What GetDeviceInformation tells about a camera.
struct DeviceIdentity {
    std::string model;
    std::string firmwareVersion;
    std::string manufacturer;
    std::string serialNumber;
    std::string hardwareId;
};
