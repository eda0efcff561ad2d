// tool_startup_bench [runs]: how long Camvane takes from the start of its
// process to its window being shown on the X server, and to its first search
// datagram reaching the cameras; beside it, the same start of a bare Qt window
// of the same size, the floor any Qt program pays. The two are started in
// turn, round after round; minimum and median of each count. Runs inside the
// network sandbox (the program searches as soon as its window is up), with an
// Xvfb of its own. Build it in release mode: bench/tool/run_startup_bench.sh.
#include <QApplication>
#include <QMainWindow>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "NoOpenGL.h"
#include "PrivateDisplay.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "TestProcess.h"
#include "WindowMapWatch.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1322; // the main window's size at start
constexpr int kHeight = 736;

double Since(Clock::time_point t0, Clock::time_point t) { return std::chrono::duration<double>(t - t0).count(); }

// The same start-up choice as the program's, so that the floor compares like with like.
int BareWindow(int argc, char** argv)
{
    const auto app = MakeApplicationWithoutOpenGL(argc, argv);
    QMainWindow window;
    window.resize(kWidth, kHeight);
    window.showNormal();
    return QApplication::exec();
}

// The time of the first search datagram the simulated cameras heard (mDNS
// goes first, then WS-Discovery), on the steady clock; false on time-out.
bool FirstSearchHeard(camvane::test::SimControl& sim, Clock::time_point deadline, double* seconds)
{
    while (Clock::now() < deadline) {
        double first = -1;
        const nlohmann::json mdns = sim.Call("mdns_log");
        const nlohmann::json discovery = sim.Call("discovery_log");
        for (const auto& q : mdns["queries"]) {
            const double t = q["t"].get<double>();
            first = first < 0 || t < first ? t : first;
        }
        for (const auto& d : discovery["datagrams"]) {
            const double t = d["t"].get<double>();
            first = first < 0 || t < first ? t : first;
        }
        if (first >= 0) {
            *seconds = first;
            return true;
        }
        usleep(2000);
    }
    return false;
}

double SteadySeconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) {
        return BareWindow(argc, argv);
    }
    camvane::test::RequirePrivateNetns();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    if (runs < 1) {
        std::fprintf(stderr, "usage: %s [runs]\n", argv[0]);
        return 2;
    }
    PrivateDisplay display(1600, 1000);
    WindowMapWatch watch;
    if (!display.Ready() || !watch.Ok()) {
        std::fprintf(stderr, "tool_startup_bench: no X server\n");
        return 1;
    }
    char folder[] = "/tmp/camvane-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
        return 1;
    }
    camvane::test::SimControl sim;
    sim.SetCameras(nlohmann::json::array({{{"ip", "192.0.2.10"}, {"mdns", nlohmann::json::object()}}}));

    std::vector<double> firstSearch;
    auto start = [&](const std::vector<std::string>& argv, bool searches) {
        sim.Call("mdns_clear");
        sim.Call("discovery_clear");
        watch.Drain();
        const auto t0 = Clock::now();
        auto program = std::make_unique<streamtest::TestProcess>(argv);
        Clock::time_point shown;
        xcb_window_t window = 0;
        const bool ok = watch.WaitForWindow(kWidth - 50, kHeight - 50, t0 + std::chrono::seconds(30), &window, &shown);
        double heard = 0;
        const bool searched = !searches || FirstSearchHeard(sim, t0 + std::chrono::seconds(30), &heard);
        program.reset();
        if (searches && searched) {
            firstSearch.push_back(heard - SteadySeconds(t0));
        }
        return ok && searched ? Since(t0, shown) : -1.0;
    };

    benchsupport::Interleaved bench;
    bench.Add("Camvane", [&] { return start({CAMVANE_PROGRAM}, true); });
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        return 1;
    }
    bench.Add("bare Qt window", [&] { return start({self, "--bare-window"}, false); });
    std::printf("process start to window shown, %d runs each, interleaved:\n", runs);
    const bool ok = bench.Run(runs);
    bench.Print("ms", 1000);
    const benchsupport::Stats camvane = bench.Of("Camvane"), bare = bench.Of("bare Qt window");
    if (bare.min > 0 && bare.median > 0) {
        std::printf("  Camvane / bare Qt window: min %.2f  median %.2f\n", camvane.min / bare.min,
                    camvane.median / bare.median);
    }
    std::sort(firstSearch.begin(), firstSearch.end());
    if (!firstSearch.empty()) {
        const size_t m = firstSearch.size() / 2;
        const double median = firstSearch.size() % 2 ? firstSearch[m] : (firstSearch[m - 1] + firstSearch[m]) / 2;
        std::printf("process start to the first search datagram heard (Camvane, %zu runs):\n", firstSearch.size());
        std::printf("  min %8.3f ms  median %8.3f ms\n", firstSearch.front() * 1000, median * 1000);
    }
    rmdir((std::string(folder) + "/arv").c_str());
    rmdir(folder);
    return ok ? 0 : 1;
}
