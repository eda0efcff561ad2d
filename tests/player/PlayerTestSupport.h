/*
 * Test helpers shared by the player tests. YuvImage owns three filled planes and points its
 * MediaFrame at them. ExpectedBgra and Bgra build packed pixel values to compare with what is
 * presented. UseMemoryScreen and UseNoDisplay tear down the process-wide AdapterMap before
 * installing a new backend factory, so call them before a player is created.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AdapterMap.h"
#include "MemoryDisplay.h"
#include "ORVAVPlayer.h"

namespace playertest {

using ORVAVPLAY::MediaFrame;

// A planar 4:2:0 picture with padded strides, and the frame record over it.
struct YuvImage {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;
    MediaFrame frame{};

    YuvImage(int w, int h, uint8_t Y, uint8_t U, uint8_t V, int pad = 8) : width(w), height(h)
    {
        // Chroma sizes round up, so w=5 gives cw=3; every row gets pad extra bytes, so w=64 with
        // pad=8 gives strideY 72 and strideU 40.
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        y.assign(static_cast<size_t>(w + pad) * h, Y);
        u.assign(static_cast<size_t>(cw + pad) * ch, U);
        v.assign(static_cast<size_t>(cw + pad) * ch, V);
        frame.kind = 0;
        frame.planeY = y.data();
        frame.planeU = u.data();
        frame.planeV = v.data();
        frame.strideY = w + pad;
        frame.strideU = cw + pad;
        frame.strideV = cw + pad;
        frame.width = w;
        frame.height = h;
        frame.time = 1700000000.0;
    }
    // Indexes through strideY, so x counts within the visible width and row selects a padded row.
    void SetY(int x, int row, uint8_t value) { y[static_cast<size_t>(row) * frame.strideY + x] = value; }
};

// BGRA of the conversion as computed in floating point, rounded and clamped.
inline uint32_t ExpectedBgra(int Y, int U, int V)
{
    auto c = [](double v) {
        // Rounds half away from zero, then clamps to 0..255, so a value of -3.2 becomes 0 and
        // 255.6 becomes 255.
        long r = static_cast<long>(v < 0 ? v - 0.5 : v + 0.5);
        return static_cast<uint32_t>(r < 0 ? 0 : r > 255 ? 255 : r);
    };
    const uint32_t r = c(1.16438 * Y + 1.59603 * V - 0.874202 * 255);
    const uint32_t g = c(1.16438 * Y - 0.391762 * U - 0.812968 * V + 0.531668 * 255);
    const uint32_t b = c(1.16438 * Y + 2.01723 * U - 1.08563 * 255);
    // Alpha is always 0xFF, red sits in bits 16-23 and blue in bits 0-7.
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

inline uint32_t Bgra(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Routes every render system of this process to a fresh in-memory screen.
inline std::shared_ptr<softrender::MemoryScreen> UseMemoryScreen(int monitors = 1)
{
    auto screen = std::make_shared<softrender::MemoryScreen>(monitors);
    // Teardown comes before the factory is swapped, so renderers built with the previous factory
    // are dropped and later ones draw to this screen.
    ORVAVPLAY::AdapterMap::Instance().Teardown();
    ORVAVPLAY::AdapterMap::SetBackendFactory([screen] { return std::make_unique<softrender::MemoryDisplay>(screen); });
    return screen;
}

inline void UseNoDisplay()
{
    ORVAVPLAY::AdapterMap::Instance().Teardown();
    // The factory yields an empty pointer, so the adapter map gets no display backend.
    ORVAVPLAY::AdapterMap::SetBackendFactory([] { return std::unique_ptr<softrender::DisplayBackend>(); });
}

} // namespace playertest
