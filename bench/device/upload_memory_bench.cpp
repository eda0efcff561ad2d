// device_upload_memory_bench: upgrades a simulated camera with a 1 MiB and a
// 2 GiB sparse firmware file, the upload going to a sink in this process that
// reads and drops it, and prints side by side how far the peak resident
// memory of the upgrading process grew for each. An upload that holds the
// file in memory grows by the file's size; one sent as it is read does not
// grow with it. Each upgrade runs in a child process of its own, so each peak
// starts from the same ground. Runs only inside the network sandbox: see
// run_upload_memory_bench.sh.
#include "IDevice.h"
#include "OnvifDeviceFactory.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "UploadSink.h"
#include "camvane_settings.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;

const char* const kCameraIp = "192.0.2.10";

// The process's peak resident set so far, in KiB (VmHWM).
long PeakRssKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

struct Outcome {
    int result = -1;
    long growthKib = -1;
    uint64_t received = 0;
    double seconds = 0;
};

// In this (child) process: one upgrade of the simulated camera with the file.
Outcome UpgradeOnce(const std::string& path)
{
    Outcome out;
    benchsupport::UploadSink sink(camvane::test::ToolAddress());
    camvane::test::SimControl sim;
    sim.SetCameras(json::array(
        {{{"ip", kCameraIp},
          {"soap", {{"maker_url", CAMVANE_MAKER_URL}, {"upload_delay", "PT0S"}, {"upload_uri", sink.Url()}}}}}));
    DiscoverDeviceInfo r;
    r.ip = kCameraIp;
    r.mac = "00120000a001";
    r.xaddrs = std::string("http://") + kCameraIp + "/onvif/device_service";
    IDevice* device = CreateOnvifDevice(r);
    device->SetUserName("admin");
    device->SetPassword("admin");
    if (device->Login() != 0) {
        DestroyOnvifDevice(device);
        return out;
    }
    const long before = PeakRssKib();
    const auto start = std::chrono::steady_clock::now();
    out.result = device->UpgradeFirmware(std::wstring(path.begin(), path.end()));
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.growthKib = PeakRssKib() - before;
    DestroyOnvifDevice(device);
    out.received = sink.Received();
    return out;
}

Outcome UpgradeInChild(const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Outcome o = UpgradeOnce(path);
        (void)!write(fds[1], &o, sizeof o);
        _exit(0);
    }
    close(fds[1]);
    Outcome o;
    if (read(fds[0], &o, sizeof o) != static_cast<ssize_t>(sizeof o))
        o = Outcome{};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return o;
}

// A file of that length whose bytes are holes: no disk space, all zeros.
std::string SparseFile(const std::string& dir, uint64_t bytes)
{
    const std::string path = dir + "/fw-" + std::to_string(bytes) + ".bin";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    close(fd);
    return path;
}

} // namespace

int main()
{
    camvane::test::RequirePrivateNetns();
    char pattern[] = "/tmp/upload-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    const uint64_t sizes[] = {uint64_t(1) << 20, uint64_t(2) << 30};
    Outcome outcomes[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = SparseFile(dir, sizes[i]);
        outcomes[i] = UpgradeInChild(path);
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());

    std::printf("firmware upgrade of a simulated camera, upload into a local sink\n");
    std::printf("%-28s %14s %14s\n", "", "1 MiB file", "2 GiB file");
    std::printf("%-28s %14d %14d\n", "result (0: done)", outcomes[0].result, outcomes[1].result);
    std::printf("%-28s %14llu %14llu\n", "bytes the sink received", (unsigned long long)outcomes[0].received,
                (unsigned long long)outcomes[1].received);
    std::printf("%-28s %14.2f %14.2f\n", "seconds", outcomes[0].seconds, outcomes[1].seconds);
    std::printf("%-28s %14ld %14ld\n", "peak RSS growth (KiB)", outcomes[0].growthKib, outcomes[1].growthKib);
    if (outcomes[0].growthKib >= 0 && outcomes[1].growthKib >= 0)
        std::printf("%-28s %14s %14.3f\n", "growth per file byte", "",
                    double(outcomes[1].growthKib) * 1024 / double(sizes[1]));
    for (int i = 0; i < 2; ++i)
        if (outcomes[i].result != 0 || outcomes[i].received != sizes[i])
            return 1;
    return 0;
}
