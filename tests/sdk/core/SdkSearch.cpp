// CAMVANE_PASSWORD=P camvane_sdk_search <local-address> [user]
// Searches through the camera SDK (mDNS, then WS-Discovery), prints both device
// maps, then logs in to every camera on the local segment and prints what it
// read. Runs only inside the network sandbox (tests/sandbox/netsandbox.py).
// The password comes from the environment ("admin" when it is not set), never
// from the command line, where every user could read it in the process list.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "IDevice.h"
#include "IOrvandelCameraSDK.h"
#include "SandboxGuard.h"
#include "SearchWaiter.h"

namespace {

void PrintMap(const char* title, DeviceMap* map)
{
    std::printf("%s: %zu device(s)\n", title, map->size());
    for (const auto& [mac, device] : *map)
        std::printf("  %-12s  %-15s  model %-16s %s\n", mac.c_str(), device->GetIP().c_str(),
                    device->GetModel().c_str(), device->IsOwnModel() ? "own model" : "");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: CAMVANE_PASSWORD=<password> %s <local-IPv4-address> [user]\n", argv[0]);
        return 2;
    }
    camvane::test::RequirePrivateNetns();
    const std::string user = argc > 2 ? argv[2] : "admin";
    const char* secret = std::getenv("CAMVANE_PASSWORD");
    const std::string password = secret ? secret : "admin";

    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    if (!sdk) {
        std::fprintf(stderr, "camvane_sdk_search: no SDK object\n");
        return 1;
    }
    IDeviceManager* devices = sdk->GetDeviceManager();
    SearchWaiter waiter;
    devices->RegisterResponser(&waiter);
    devices->SetLocalIP(argv[1]);
    devices->StartSearch();
    if (!waiter.Wait(1)) {
        std::fprintf(stderr, "camvane_sdk_search: the search did not end\n");
        return 1;
    }
    PrintMap("same segment", devices->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT));
    PrintMap("other segment", devices->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT));

    int failures = 0;
    for (const auto& [mac, device] : *devices->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)) {
        device->SetUserName(user);
        device->SetPassword(password);
        int login = device->Login();
        int refresh = login == DEVICE_OK ? device->RefreshAll() : -1;
        const DeviceBasicInfo* info = device->GetBasicInfo();
        std::printf("login %-12s  result %2d  refresh %2d  name %-16s firmware %s\n", mac.c_str(), login, refresh,
                    info->hostname.c_str(), device->GetFirmwareVersion().c_str());
        failures += login != DEVICE_OK;
    }
    devices->UnregisterResponser(&waiter);
    sdk->Release();
    return failures ? 1 : 0;
}
