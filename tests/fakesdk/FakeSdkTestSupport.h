#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeSdk.h"
#include "IOrvandelCameraSDK.h"

namespace fakesdk::test {

using namespace std::chrono_literals;

// A camera of the documentation range at 192.0.2.<host>.
inline CameraSpec CameraAt(int host, const std::string& mac)
{
    CameraSpec spec;
    spec.mac = mac;
    spec.model = "IPC-" + std::to_string(host);
    spec.network.ip = "192.0.2." + std::to_string(host);
    spec.network.mask = "255.255.255.0";
    spec.network.gateway = "192.0.2.1";
    return spec;
}

// Every case starts and ends in an empty fake world.
class FakeSdkTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    IDeviceManager* Manager() { return OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager(); }

    // Runs one whole search through the manager and waits for its listeners.
    void SearchAndWait()
    {
        int before = SearchesStarted();
        Manager()->StartSearch();
        ASSERT_TRUE(WaitForSearches(before + 1, 5s));
    }

    // The device of a camera after a search (searching when none ran yet).
    IDevice* DeviceOf(const std::string& mac)
    {
        if (SearchesStarted() == 0)
            SearchAndWait();
        return Manager()->FindDevice(mac);
    }
};

} // namespace fakesdk::test
