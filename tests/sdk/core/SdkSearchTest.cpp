// A search through the SDK over both protocols, then a login of every camera
// on the local segment, against the simulated cameras in the sandbox.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "IDevice.h"
#include "IOrvandelCameraSDK.h"
#include "SearchWaiter.h"
#include "SimControl.h"

namespace {

using camvane::test::SimControl;
using nlohmann::json;

// Builds one simulated camera. An empty mdns object makes it answer mDNS, discovery.answer false
// silences WS-Discovery, and assign.pubkey is added only when asked.
json Camera(const std::string& ip, const std::string& mac, const std::string& model, bool mdns, bool wsd,
            bool pubkey = false)
{
    json c = {{"ip", ip}, {"mac", mac}, {"model", model}, {"name", "cam-" + mac}};
    if (mdns)
        c["mdns"] = json::object();
    if (!wsd)
        c["discovery"] = {{"answer", false}};
    if (pubkey)
        c["assign"] = {{"pubkey", true}};
    return c;
}

TEST(SdkSearch, BothProtocolsFillTheRightMapsAndEveryLocalCameraLogsIn)
{
    SimControl sim;
    // The three 192.0.2.x cameras share the local segment set at 837, and the two 169.254 ones
    // belong to the other map. Either protocol alone is enough for a camera to be found.
    sim.SetCameras(json::array({
        Camera("192.0.2.10", "0012a0000010", "Orvandel-IPC2130", true, true),  // both protocols
        Camera("192.0.2.11", "0012a0000011", "Orvandel-IPC2130", true, false), // mDNS only
        Camera("192.0.2.12", "0012a0000012", "IPC-3410", false, true),         // WS-Discovery only
        Camera("169.254.7.20", "0012a0000020", "Orvandel-IPC5000", false, true),
        Camera("169.254.7.21", "0012a0000021", "Orvandel-IPC5000", true, false, true),
    }));

    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    ASSERT_NE(nullptr, sdk);
    IDeviceManager* devices = sdk->GetDeviceManager();
    SearchWaiter waiter;
    devices->RegisterResponser(&waiter);
    // IPC-3410 is declared own before the search starts, so the device found with that model comes
    // out marked own.
    devices->AddOwnModel("IPC-3410");
    devices->SetLocalIP("192.0.2.1");
    devices->StartSearch();
    // Wait is given 1 here and 2 after the second search, the number of searches started through
    // this waiter.
    ASSERT_TRUE(waiter.Wait(1));

    auto keys = [](DeviceMap* m) {
        // Copying into std::map gives lookup by MAC address for the checks below.
        std::map<std::string, IDevice*> out(m->begin(), m->end());
        return out;
    };
    auto same = keys(devices->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT));
    auto diff = keys(devices->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT));
    ASSERT_EQ(3u, same.size());
    ASSERT_EQ(2u, diff.size());
    for (const char* mac : {"0012a0000010", "0012a0000011", "0012a0000012"})
        EXPECT_TRUE(same.count(mac)) << mac;
    for (const char* mac : {"0012a0000020", "0012a0000021"})
        EXPECT_TRUE(diff.count(mac)) << mac;
    EXPECT_EQ("IPC2130", same["0012a0000010"]->GetModel()); // prefix removed
    EXPECT_TRUE(same["0012a0000012"]->IsOwnModel());        // declared own
    // Five cameras give three distinct model names once the Orvandel- prefix is removed. IPC-3410,
    // which has no prefix, is kept as it is.
    EXPECT_EQ((std::set<std::string>{"IPC2130", "IPC5000", "IPC-3410"}), *devices->GetFoundModels());

    for (auto& [mac, device] : same) {
        device->SetUserName("admin");
        device->SetPassword("admin");
        EXPECT_EQ(DEVICE_OK, device->Login()) << mac;
        EXPECT_TRUE(device->IsLoggedIn()) << mac;
    }

    // A second search replaces every device of the first.
    devices->StartSearch();
    ASSERT_TRUE(waiter.Wait(2));
    EXPECT_EQ(3u, devices->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)->size());
    // The device under the same MAC is not logged in after the second search, so pointers held in
    // same from the first search are not used after it.
    EXPECT_FALSE(devices->FindDevice("0012a0000010")->IsLoggedIn());

    // The waiter is unregistered before Release because it is a local that ends with the test.
    devices->UnregisterResponser(&waiter);
    sdk->Release();
}

} // namespace
