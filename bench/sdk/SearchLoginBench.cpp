// sdk_search_login_bench [cameras] [delay-ms] [settings]: one search through
// the SDK over both protocols while that many simulated cameras (default 1000)
// answer, half of them also by mDNS, every SOAP answer `delay-ms` late each way
// (default 20); then a login of every camera on the local segment by 13
// threads at once. With "settings", each login is followed by the read of the
// camera's settings and firmware version that the Camvane program does after
// its own logins. Prints what was found, the search time, the login time
// against its floor (the requests each camera was sent, counted by the
// simulator, one after another in each thread), and the resident memory. Runs
// only inside the network sandbox.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "IDevice.h"
#include "IOrvandelCameraSDK.h"
#include "SandboxGuard.h"
#include "SearchWaiter.h"
#include "SimControl.h"

namespace {

constexpr int kLoginThreads = 13;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    int cameras = argc > 1 ? std::atoi(argv[1]) : 1000;
    int delayMs = argc > 2 ? std::atoi(argv[2]) : 20;
    const bool readSettings = argc > 3 && std::string(argv[3]) == "settings";
    if (cameras < 1 || cameras > 60000 || delayMs < 0 || (argc > 3 && !readSettings) || argc > 4) {
        std::fprintf(stderr, "usage: %s [cameras 1..60000] [delay-ms] [settings]\n", argv[0]);
        return 2;
    }

    camvane::test::SimControl sim;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < cameras; ++i) {
        nlohmann::json c = {{"ip", "192.0.2.0"}, {"soap", {{"delay_ms", delayMs}}}};
        // Addresses beyond 192.0.2.0/24 come from the link-local range, seen
        // from a link-local interface so that they count as the local segment.
        c["ip"] = "169.254." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
        if (i % 2 == 0)
            c["mdns"] = nlohmann::json::object();
        list.push_back(c);
    }
    sim.SetCameras(list);

    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    IDeviceManager* manager = sdk->GetDeviceManager();
    SearchWaiter waiter;
    manager->RegisterResponser(&waiter);
    manager->SetLocalIP("169.254.0.1");
    auto t0 = std::chrono::steady_clock::now();
    manager->StartSearch();
    if (!waiter.Wait(1, std::chrono::seconds(60))) {
        std::fprintf(stderr, "the search did not end\n");
        return 1;
    }
    double searchSeconds = Seconds(std::chrono::steady_clock::now() - t0);

    std::vector<IDevice*> devices;
    for (const auto& entry : *manager->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT))
        devices.push_back(entry.second);
    size_t other = manager->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT)->size();

    sim.Call("soap_clear");
    std::atomic<size_t> next{0};
    std::atomic<int> loggedIn{0};
    auto t1 = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < kLoginThreads; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < devices.size();) {
                devices[i]->SetUserName("admin");
                devices[i]->SetPassword("admin");
                if (devices[i]->Login() != DEVICE_OK)
                    continue;
                if (readSettings) {
                    devices[i]->RefreshAll();
                    devices[i]->GetFirmwareVersion();
                }
                ++loggedIn;
            }
        });
    for (auto& t : workers)
        t.join();
    double loginSeconds = Seconds(std::chrono::steady_clock::now() - t1);
    const size_t requests = sim.Call("soap_log")["requests"].size();
    const double perCamera = devices.empty() ? 0.0 : double(requests) / double(devices.size());
    double rounds = std::ceil(double(devices.size()) / kLoginThreads);
    double floorSeconds = rounds * perCamera * 2.0 * delayMs / 1000.0;

    std::printf("cameras simulated        %d (%d also by mDNS)\n", cameras, (cameras + 1) / 2);
    std::printf("found, local segment     %zu\n", devices.size());
    std::printf("found, other segment     %zu\n", other);
    std::printf("search time              %.2f s\n", searchSeconds);
    std::printf("logged in                %d of %zu\n", loggedIn.load(), devices.size());
    std::printf("login time               %.2f s (%d threads%s)\n", loginSeconds, kLoginThreads,
                readSettings ? ", with the settings read" : "");
    std::printf("login floor              %.2f s (%.0f rounds x %.1f requests x %d ms both ways)\n", floorSeconds,
                rounds, perCamera, 2 * delayMs);
    std::printf("login time / floor       %.3f\n", floorSeconds > 0 ? loginSeconds / floorSeconds : 0.0);
    std::printf("resident memory          %.1f MiB\n", ResidentKiB() / 1024.0);
    manager->UnregisterResponser(&waiter);
    sdk->Release();
    return devices.size() == size_t(cameras) && loggedIn == cameras ? 0 : 1;
}
