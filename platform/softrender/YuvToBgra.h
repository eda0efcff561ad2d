#pragma once

#include <cstdint>

#include "SimdPath.h"

namespace softrender {

// Planar YUV with chroma planes of chromaWidth x chromaHeight, each pixel
// taking the chroma sample (x/2, y/2), clamped to the chroma plane.
struct YuvPlanes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yPitch = 0, uPitch = 0, vPitch = 0;
    int width = 0, height = 0;
    int chromaWidth = 0, chromaHeight = 0;
};

// BT.601 limited range to BGRA (one uint32 per pixel, B in the low byte):
//   R = 1.16438 Y + 1.59603 V - 0.874202
//   G = 1.16438 Y - 0.391762 U - 0.812968 V + 0.531668
//   B = 1.16438 Y + 2.01723 U - 1.08563
// with Y, U, V and the results in 0..1, clamped, and within one step of the
// nearest byte (16-bit fixed point; every path gives the same bytes).
// alpha is written into every pixel.
void ConvertYuvToBgra(const YuvPlanes& src, uint32_t* dst, int dstPitchPixels, uint8_t alpha = 255);

// The ways of computing it: the portable reference, and the vector paths
// (SSE2 on every x86-64, AVX2 where the processor has it).
// ConvertYuvToBgra runs on FastestSimdPath().
using YuvPath = SimdPath;
// The conversion through one path (which must be available).
void ConvertYuvToBgraWith(YuvPath path, const YuvPlanes& src, uint32_t* dst, int dstPitchPixels, uint8_t alpha = 255);

} // namespace softrender
