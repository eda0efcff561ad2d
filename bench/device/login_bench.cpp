// device_login_bench [cameras] [delay_ms]: logs in to that many simulated
// cameras (default 200) one after the other while each camera answers every
// request delay_ms (default 20) late each way, and prints the time per login
// against the floor its round trips set: a login is four requests (capabilities,
// name read, name write, identity), each one simulated round trip of
// 2 x delay_ms. A run without delay first shows what the rest costs.
// Runs only inside the network sandbox: see run_login_bench.sh.
#include "IDevice.h"
#include "OnvifDeviceFactory.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "camvane_settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRequestsPerLogin = 4;

std::string CameraIp(int i) { return "192.0.2." + std::to_string(10 + i); }

// Seconds for logging in to every camera once; -1 when one login failed.
double LoginAll(camvane::test::SimControl& sim, int cameras, int delayMs)
{
    json list = json::array();
    for (int i = 0; i < cameras; ++i)
        list.push_back({{"ip", CameraIp(i)}, {"soap", {{"maker_url", CAMVANE_MAKER_URL}, {"delay_ms", delayMs}}}});
    sim.SetCameras(list);
    auto start = Clock::now();
    for (int i = 0; i < cameras; ++i) {
        DiscoverDeviceInfo r;
        r.ip = CameraIp(i);
        r.mac = "00120000" + std::to_string(1000 + i);
        r.xaddrs = "http://" + r.ip + "/onvif/device_service";
        IDevice* d = CreateOnvifDevice(r);
        d->SetUserName("admin");
        d->SetPassword("admin");
        int rc = d->Login();
        DestroyOnvifDevice(d);
        if (rc != 0) {
            std::fprintf(stderr, "login to %s failed: %d\n", r.ip.c_str(), rc);
            return -1;
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    int cameras = argc > 1 ? std::atoi(argv[1]) : 200;
    int delayMs = argc > 2 ? std::atoi(argv[2]) : 20;
    if (cameras < 1 || cameras > 240 || delayMs < 0) {
        std::fprintf(stderr, "usage: device_login_bench [cameras 1..240] [delay_ms]\n");
        return 2;
    }
    camvane::test::SimControl sim;
    double bare = LoginAll(sim, cameras, 0);
    double delayed = LoginAll(sim, cameras, delayMs);
    if (bare < 0 || delayed < 0)
        return 1;
    double floorMs = kRequestsPerLogin * 2.0 * delayMs;
    double perLoginMs = delayed * 1000 / cameras;
    double bareMs = bare * 1000 / cameras;
    std::printf("logins: %d one after the other, %d requests each\n", cameras, kRequestsPerLogin);
    std::printf("without delay:        %.2f ms per login\n", bareMs);
    std::printf("with %d ms each way:  %.2f ms per login\n", delayMs, perLoginMs);
    std::printf("round-trip floor:     %.2f ms per login (%d x 2 x %d ms)\n", floorMs, kRequestsPerLogin, delayMs);
    if (floorMs > 0)
        std::printf("ratio to the floor:   %.3f (above it: %.2f ms per login)\n", perLoginMs / floorMs,
                    perLoginMs - floorMs);
    return 0;
}
