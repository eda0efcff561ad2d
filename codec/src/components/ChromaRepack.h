#pragma once

// One chroma plane of an 8-bit planar picture to the 4:2:0 layout: output
// sample (x, y) covers luma columns 2x, 2x+1 and rows 2y, 2y+1, and is the
// mean of the distinct source samples that cover them, rounded half up.

#include <cstdint>

#include "SimdPath.h"

namespace decohub {

struct ChromaSource {
    const uint8_t* data;
    int stride;
    int height; // rows of the source plane
    int shiftX; // log2 of its horizontal subsampling, 0 to 2
    int shiftY; // log2 of its vertical subsampling, 0 to 2
};

// dstWidth x dstHeight samples, rows dstWidth apart. The source must hold
// the samples that cover them (what a decoder gives for a picture of width
// 2 * dstWidth or more).
void RepackChroma(const ChromaSource& src, uint8_t* dst, int dstWidth, int dstHeight);

// The instruction sets the repack can run on; every one gives the same bytes.
// RepackChroma runs on FastestSimdPath().
using RepackPath = SimdPath;

// RepackChroma on the given path, which must be available (for tests and
// benchmarks).
void RepackChromaWith(RepackPath path, const ChromaSource& src, uint8_t* dst, int dstWidth, int dstHeight);

} // namespace decohub
