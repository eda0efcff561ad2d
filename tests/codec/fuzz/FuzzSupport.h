#pragma once

// Shared by the decoder fuzz targets: reads every byte a frame claims, so
// that AddressSanitizer sees any plane or buffer smaller than promised.

#include <cstddef>
#include <cstdint>

#include "Decohub.h"

namespace decohub::fuzz {

inline volatile uint32_t g_sink;

inline void TouchRows(const uint8_t* plane, int stride, int width, int rows)
{
    uint32_t sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < width; ++x)
            sum += plane[static_cast<ptrdiff_t>(r) * stride + x];
    g_sink = g_sink + sum;
}

// chromaWidth: how many chroma samples a row of this decoder holds.
inline void TouchFrame(const DecodedFrame* f, int chromaWidth)
{
    if (f->kind == 1) {
        uint32_t sum = 0;
        for (int i = 0; i < f->pcmBytes / 2; ++i)
            sum += static_cast<uint16_t>(f->pcmData[i]);
        g_sink = g_sink + sum;
        return;
    }
    if (f->width <= 0 || f->height <= 0 || f->strideY < f->width || f->strideU < chromaWidth ||
        f->strideV < chromaWidth)
        __builtin_trap();
    TouchRows(f->planeY, f->strideY, f->width, f->height);
    TouchRows(f->planeU, f->strideU, chromaWidth, (f->height + 1) / 2);
    TouchRows(f->planeV, f->strideV, chromaWidth, (f->height + 1) / 2);
}

} // namespace decohub::fuzz
