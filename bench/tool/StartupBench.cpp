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

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "PrivateDisplay.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "TestProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1322; // the main window's size at start
constexpr int kHeight = 736;

double Since(Clock::time_point t0, Clock::time_point t) { return std::chrono::duration<double>(t - t0).count(); }

int BareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(kWidth, kHeight);
    window.showNormal();
    return app.exec();
}

// Watches the root window for top-level windows being mapped.
class MapWatch {
public:
    MapWatch()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c)) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, mask);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        m_ok = true;
    }
    ~MapWatch()
    {
        if (m_c != nullptr) {
            xcb_disconnect(m_c);
        }
    }
    bool Ok() const { return m_ok; }

    void Drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            std::free(e);
        }
    }

    // When a window at least as large as the main window was mapped; false on time-out.
    bool WaitForBigWindow(Clock::time_point deadline, Clock::time_point* when)
    {
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                const auto now = Clock::now();
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
                std::free(e);
                if (mapped && Big(w)) {
                    *when = now;
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                return false;
            }
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left));
        }
    }

private:
    bool Big(xcb_window_t w)
    {
        auto* g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr);
        const bool big = g != nullptr && g->width >= kWidth - 50 && g->height >= kHeight - 50;
        std::free(g);
        return big;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    bool m_ok = false;
};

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
    MapWatch watch;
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
        const bool ok = watch.WaitForBigWindow(t0 + std::chrono::seconds(30), &shown);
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
