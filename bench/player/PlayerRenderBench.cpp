// What one 1080p frame costs the player, measured side by side in one run
// (interleaved rounds, minimum and median of each):
//  1. the YUV-to-BGRA conversion on every path this processor has, against
//     libswscale's conversion of the same frame;
//  2. conversion and present, each timed on its own, into a real X11 window
//     on a private Xvfb with MIT-SHM: the back buffer shared with the server
//     (no copy) and, beside it, a back buffer in plain memory (copied into a
//     shared segment per present);
//  3. the CPU load of playing 25 frames a second into that window through
//     the video player, ours and the X server's.
// Usage: player_render_bench [rounds, default 60] (a release build; Xvfb
// must be installed; pinning helps: taskset -c 3 build/bin/player_render_bench)
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "AdapterMap.h"
#include "Interleaved.h"
#include "PrivateXvfb.h"
#include "SoftRender.h"
#include "VideoPlayer.h"
#include "XcbDisplay.h"
#include "YuvToBgra.h"

using namespace ORVAVPLAY;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int W = 1920, H = 1080;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ThreadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double ProcessCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds a process has run so far, to the nanosecond (the scheduler's
// own account, all its threads).
double CpuOf(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns)
            total += ns / 1e9;
    }
    return total;
}

// A camera-like 1080p picture: gradients and some texture.
struct Frame {
    std::vector<uint8_t> y, u, v;
    MediaFrame f{};
    Frame() : y(W * H), u(W / 2 * H / 2), v(W / 2 * H / 2)
    {
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x)
                y[r * W + x] = static_cast<uint8_t>(16 + (x / 9 + r / 5 + ((x * r) & 7)) % 220);
        for (int r = 0; r < H / 2; ++r)
            for (int x = 0; x < W / 2; ++x) {
                u[r * (W / 2) + x] = static_cast<uint8_t>(64 + (x / 4) % 128);
                v[r * (W / 2) + x] = static_cast<uint8_t>(192 - (r / 3) % 128);
            }
        f.planeY = y.data();
        f.planeU = u.data();
        f.planeV = v.data();
        f.strideY = W;
        f.strideU = f.strideV = W / 2;
        f.width = W;
        f.height = H;
    }
    softrender::YuvPlanes Planes() const
    {
        softrender::YuvPlanes p;
        p.y = y.data();
        p.u = u.data();
        p.v = v.data();
        p.yPitch = W;
        p.uPitch = p.vPitch = W / 2;
        p.width = W;
        p.height = H;
        p.chromaWidth = W / 2;
        p.chromaHeight = H / 2;
        return p;
    }
};

// A window system passed through, counting presents; optionally with back
// buffers in plain memory (so that every present copies).
class CountingDisplay : public softrender::DisplayBackend {
public:
    CountingDisplay(std::unique_ptr<softrender::DisplayBackend> inner, bool plainMemory,
                    std::atomic<uint64_t>* presents)
        : inner_(std::move(inner)),
          plain_(plainMemory),
          presents_(presents)
    {
    }
    std::unique_ptr<softrender::Surface> NewSurface(int adapter, int w, int h) override
    {
        return plain_ ? DisplayBackend::NewSurface(adapter, w, h) : inner_->NewSurface(adapter, w, h);
    }
    std::vector<softrender::MonitorId> Monitors() override { return inner_->Monitors(); }
    softrender::AdapterCaps Caps(int adapter) override { return inner_->Caps(adapter); }
    softrender::MonitorId MonitorOfWindow(softrender::WindowId w) override { return inner_->MonitorOfWindow(w); }
    softrender::WindowId TopLevelOf(softrender::WindowId w) override { return inner_->TopLevelOf(w); }
    bool GetWindowRect(softrender::WindowId w, softrender::WindowRect* r) override
    {
        return inner_->GetWindowRect(w, r);
    }
    softrender::PresentStatus Present(int adapter, softrender::WindowId w, const uint32_t* bgra, int width,
                                      int height) override
    {
        const softrender::PresentStatus s = inner_->Present(adapter, w, bgra, width, height);
        if (s == softrender::PresentStatus::Ok && presents_)
            ++*presents_;
        return s;
    }

private:
    std::unique_ptr<softrender::DisplayBackend> inner_;
    bool plain_;
    std::atomic<uint64_t>* presents_;
};

void ConversionAgainstLibswscale(const Frame& frame, int rounds)
{
    std::printf("1. 1080p YUV 4:2:0 to BGRA, %d rounds (fastest path here: %s):\n", rounds,
                SimdPathName(FastestSimdPath()));
    // One target for all, as a back buffer is written frame after frame.
    std::vector<uint32_t> target(static_cast<size_t>(W) * H);
    SwsContext* ctx =
        sws_getContext(W, H, AV_PIX_FMT_YUV420P, W, H, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    benchsupport::Interleaved bench;
    bench.Add("libswscale", [&] {
        const uint8_t* src[4] = {frame.y.data(), frame.u.data(), frame.v.data(), nullptr};
        const int ss[4] = {W, W / 2, W / 2, 0};
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(target.data()), nullptr, nullptr, nullptr};
        const int ds[4] = {W * 4, 0, 0, 0};
        const auto start = Clock::now();
        sws_scale(ctx, src, ss, 0, H, dst, ds);
        return Since(start);
    });
    // The scalar reference is ten times slower: timed apart, so that its long
    // runs do not stand between the others'.
    for (auto path : {softrender::YuvPath::Sse2, softrender::YuvPath::Avx2}) {
        if (!SimdPathAvailable(path))
            continue;
        uint32_t* out = target.data();
        bench.Add(std::string("ours, ") + SimdPathName(path), [&frame, path, out] {
            const auto start = Clock::now();
            softrender::ConvertYuvToBgraWith(path, frame.Planes(), out, W);
            return Since(start);
        });
    }
    bench.Run(rounds);
    bench.Print("ms", 1000.0);
    for (auto path : {softrender::YuvPath::Sse2, softrender::YuvPath::Avx2})
        bench.PrintRatio(std::string("ours, ") + SimdPathName(path), "libswscale");
    benchsupport::Interleaved reference;
    reference.Add("ours, scalar (the reference)", [&frame, &target] {
        const auto start = Clock::now();
        softrender::ConvertYuvToBgraWith(softrender::YuvPath::Scalar, frame.Planes(), target.data(), W);
        return Since(start);
    });
    reference.Run(std::max(5, rounds / 10));
    reference.Print("ms", 1000.0);
    sws_freeContext(ctx);
}

// Conversion into a device's back buffer, then its present, timed apart.
struct PresentRun {
    std::unique_ptr<softrender::SoftRenderSystem> system;
    std::unique_ptr<softrender::SoftDevice> device;
    std::vector<double> presentCpu;
};

void PresentIntoXvfb(const Frame& frame, xcb_window_t window, pid_t server, int rounds)
{
    std::printf("2. 1080p conversion and present into a 1920x1080 X11 window (Xvfb, MIT-SHM), %d rounds:\n", rounds);
    PresentRun shared, copied;
    for (PresentRun* run : {&shared, &copied}) {
        run->system = std::make_unique<softrender::SoftRenderSystem>(
            std::make_unique<CountingDisplay>(softrender::ConnectXcbDisplay(), run == &copied, nullptr));
        run->system->CreateDevice(0, softrender::PresentParams{W, H, window}, &run->device);
        if (!run->device) {
            std::printf("  no device\n");
            return;
        }
    }
    benchsupport::Interleaved bench;
    for (PresentRun* run : {&shared, &copied}) {
        const char* name = run == &shared ? "shared back buffer" : "plain back buffer";
        bench.Add(std::string("convert, ") + name, [&frame, run] {
            const auto start = Clock::now();
            softrender::ConvertYuvToBgra(frame.Planes(), run->device->BackBuffer(), W);
            return Since(start);
        });
        bench.Add(std::string("present, ") + name, [run, window] {
            const double cpu0 = ThreadCpu();
            const auto start = Clock::now();
            const bool ok = run->device->Present(window) == softrender::kOk;
            const double t = Since(start);
            run->presentCpu.push_back(ThreadCpu() - cpu0);
            return ok ? t : -1;
        });
    }
    if (!bench.Run(rounds)) {
        std::printf("  a present failed\n");
        return;
    }
    bench.Print("ms", 1000.0);
    bench.PrintRatio("present, shared back buffer", "present, plain back buffer");
    for (PresentRun* run : {&shared, &copied}) {
        // The server's share, over a run of presents of one kind alone (its
        // own account is not exact enough to split interleaved calls).
        const double server0 = CpuOf(server);
        for (int i = 0; i < rounds; ++i)
            run->device->Present(window);
        const double serverMs = (CpuOf(server) - server0) * 1000 / rounds;
        std::vector<double> cpu = run->presentCpu;
        std::sort(cpu.begin(), cpu.end());
        std::printf("  present, %s: our CPU min %.3f ms  median %.3f ms; X server CPU %.3f ms a present (mean)\n",
                    run == &shared ? "shared back buffer" : "plain back buffer ", cpu.front() * 1000,
                    cpu[cpu.size() / 2] * 1000, serverMs);
    }
}

void PlayAt25Fps(const Frame& frame, xcb_window_t window, pid_t server, int runs)
{
    std::printf("3. 25 fps of 1080p into the window through the video player, %d runs of 2 s:\n", runs);
    std::atomic<uint64_t> presents{0};
    AdapterMap::Instance().Teardown();
    AdapterMap::SetBackendFactory(
        [&presents] { return std::make_unique<CountingDisplay>(softrender::ConnectXcbDisplay(), false, &presents); });
    std::vector<double> ours, theirs;
    bool allDrawn = true;
    for (int run = 0; run < runs; ++run) {
        VideoPlayer player;
        if (player.AddWindow(window) != S_OK) {
            std::printf("  the window was not taken\n");
            return;
        }
        player.PlayFrame(&frame.f); // device and thread made before the clock starts
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int frames = 50;
        const uint64_t before = presents;
        const double cpu0 = ProcessCpu(), server0 = CpuOf(server);
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            player.PlayFrame(&frame.f);
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(40 * (i + 1)));
        }
        const double wall = Since(t0);
        ours.push_back(100.0 * (ProcessCpu() - cpu0) / wall);
        theirs.push_back(100.0 * (CpuOf(server) - server0) / wall);
        player.Stop();
        allDrawn &= presents - before >= static_cast<uint64_t>(frames) - 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::printf("  our process: min %.1f %%  median %.1f %% of one core; X server: min %.1f %%  median %.1f %%%s\n",
                ours.front(), ours[ours.size() / 2], theirs.front(), theirs[theirs.size() / 2],
                allDrawn ? "" : "  (frames were dropped)");
}

xcb_window_t MakeWindow(xcb_connection_t* c)
{
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t win = xcb_generate_id(c);
    uint32_t values[] = {s->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, 0, 0, W, H, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c, win);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // mapped now
    return win;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 60;
    const Frame frame;
    ConversionAgainstLibswscale(frame, rounds);

    playertest::PrivateXvfb xvfb("1920x1080x24");
    if (xvfb.Display().empty()) {
        std::printf("Xvfb did not start: no present figures\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::printf("no connection to Xvfb\n");
        return 1;
    }
    const xcb_window_t window = MakeWindow(c);
    PresentIntoXvfb(frame, window, xvfb.Pid(), rounds);
    PlayAt25Fps(frame, window, xvfb.Pid(), 5);
    xcb_disconnect(c);
    return 0;
}
