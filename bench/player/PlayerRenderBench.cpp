// Cost of one 1080p frame through the software renderer against libswscale's
// conversion of the same frame to BGRA, and the CPU load of playing 25 frames
// a second into one window. Prints figures measured in this one run.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "AdapterMap.h"
#include "AdapterRenderer.h"
#include "MemoryDisplay.h"
#include "VideoPlayer.h"
#include "YuvToBgra.h"

using namespace ORVAVPLAY;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int W = 1920, H = 1080;

struct Frame {
    std::vector<uint8_t> y, u, v;
    MediaFrame f{};
    Frame() : y(W * H), u(W / 2 * H / 2), v(W / 2 * H / 2)
    {
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x)
                y[r * W + x] = static_cast<uint8_t>(16 + (x + r) % 220);
        for (size_t i = 0; i < u.size(); ++i)
            u[i] = static_cast<uint8_t>(i * 7), v[i] = static_cast<uint8_t>(i * 3);
        f.planeY = y.data();
        f.planeU = u.data();
        f.planeV = v.data();
        f.strideY = W;
        f.strideU = f.strideV = W / 2;
        f.width = W;
        f.height = H;
    }
};

// Best of several runs, in milliseconds per call.
template <typename Fn>
double BestMs(Fn fn, int reps = 30)
{
    double best = 1e9;
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main()
{
    Frame frame;
    auto screen = std::make_shared<softrender::MemoryScreen>(1);
    screen->AddWindow(1, 0, W, H);
    AdapterMap::SetBackendFactory([screen] { return std::make_unique<softrender::MemoryDisplay>(screen); });
    AdapterMap::Instance().Ensure();

    // libswscale, as the snapshots use it.
    std::vector<uint8_t> bgra(static_cast<size_t>(W) * H * 4);
    SwsContext* ctx =
        sws_getContext(W, H, AV_PIX_FMT_YUV420P, W, H, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {frame.y.data(), frame.u.data(), frame.v.data(), nullptr};
    const int ss[4] = {W, W / 2, W / 2, 0};
    uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
    const int ds[4] = {W * 4, 0, 0, 0};
    const double swsMs = BestMs([&] { sws_scale(ctx, src, ss, 0, H, dst, ds); });
    sws_freeContext(ctx);

    // Our conversion alone, into a back buffer.
    std::vector<uint32_t> back(static_cast<size_t>(W) * H);
    softrender::YuvPlanes p;
    p.y = frame.y.data();
    p.u = frame.u.data();
    p.v = frame.v.data();
    p.yPitch = W;
    p.uPitch = p.vPitch = W / 2;
    p.width = W;
    p.height = H;
    p.chromaWidth = W / 2;
    p.chromaHeight = H / 2;
    const double convMs = BestMs([&] { softrender::ConvertYuvToBgra(p, back.data(), W); });

    // The renderer: conversion and presentation into one window (memory presenter).
    AdapterRenderer renderer(0);
    renderer.AddWindow(1);
    renderer.Frame().Assign(frame.f);
    renderer.CreateDevice();
    const double renderMs = BestMs([&] { renderer.RenderAndPresent(); });
    renderer.Release();

    std::printf("1080p libswscale yuv420p->bgra:        %7.2f ms\n", swsMs);
    std::printf("1080p software conversion:             %7.2f ms  (ratio to libswscale %.2f)\n", convMs,
                convMs / swsMs);
    std::printf("1080p software conversion and present: %7.2f ms  (ratio to libswscale %.2f)\n", renderMs,
                renderMs / swsMs);

    // 25 frames a second for two seconds into one window, through the player.
    {
        VideoPlayer player;
        player.AddWindow(1);
        const int frames = 50;
        const uint64_t before = screen->PresentCount(1);
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            player.PlayFrame(&frame.f);
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(40 * (i + 1)));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = CpuSeconds() - cpu0;
        player.Stop();
        std::printf("25 fps 1080p into one window: %.1f %% of one core (%llu frames drawn of %d)\n", 100.0 * cpu / wall,
                    static_cast<unsigned long long>(screen->PresentCount(1) - before), frames);
    }
    return 0;
}
