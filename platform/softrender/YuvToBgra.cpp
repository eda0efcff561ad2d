#include "YuvToBgra.h"

#include <algorithm>

#include "YuvToBgraKernels.h"

namespace softrender {

namespace yuvfixed {

int RowPairsScalar(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                   uint32_t* out1, int pairs, uint8_t alpha)
{
    const uint32_t a = static_cast<uint32_t>(alpha) << 24;
    for (int i = 0; i < pairs; ++i) {
        const ChromaTerms c = ChromaOf(u[i], v[i]);
        out0[2 * i] = Pixel(y0[2 * i], c, a);
        out0[2 * i + 1] = Pixel(y0[2 * i + 1], c, a);
        if (y1) {
            out1[2 * i] = Pixel(y1[2 * i], c, a);
            out1[2 * i + 1] = Pixel(y1[2 * i + 1], c, a);
        }
    }
    return pairs;
}

} // namespace yuvfixed

namespace {

using namespace yuvfixed;

RowPairsFn KernelOf(YuvPath path)
{
    switch (path) {
    case YuvPath::Avx2: return RowPairsAvx2;
    case YuvPath::Sse2: return RowPairsSse2;
    case YuvPath::Scalar: break;
    }
    return RowPairsScalar;
}

// The pixels of a row pair that have no chroma sample of their own reuse the
// last one of the row; without any chroma the picture is grey.
void RowTail(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int from, int width, int chromaWidth,
             uint32_t alphaBits)
{
    for (int x = from; x < width; ++x) {
        const int c = std::min(x / 2, chromaWidth - 1);
        out[x] = Pixel(y[x], chromaWidth > 0 ? ChromaOf(u[c], v[c]) : ChromaOf(128, 128), alphaBits);
    }
}

} // namespace

void ConvertYuvToBgraWith(YuvPath path, const YuvPlanes& s, uint32_t* dst, int dstPitch, uint8_t alpha)
{
    if (!s.y || !dst || s.width <= 0 || s.height <= 0)
        return;
    const RowPairsFn kernel = KernelOf(path);
    const uint32_t a = static_cast<uint32_t>(alpha) << 24;
    const bool haveChroma = s.u && s.v && s.chromaWidth > 0 && s.chromaHeight > 0;
    // Two rows at a time: they share one chroma row, whose terms are then
    // worked out once for both.
    for (int row = 0; row < s.height; row += 2) {
        const bool two = row + 1 < s.height;
        const uint8_t* y0 = s.y + static_cast<long>(row) * s.yPitch;
        const uint8_t* y1 = two ? y0 + s.yPitch : nullptr;
        uint32_t* out0 = dst + static_cast<long>(row) * dstPitch;
        uint32_t* out1 = two ? out0 + dstPitch : nullptr;
        if (!haveChroma) {
            RowTail(y0, nullptr, nullptr, out0, 0, s.width, 0, a);
            if (two)
                RowTail(y1, nullptr, nullptr, out1, 0, s.width, 0, a);
            continue;
        }
        const int crow = std::min(row / 2, s.chromaHeight - 1);
        const uint8_t* u = s.u + static_cast<long>(crow) * s.uPitch;
        const uint8_t* v = s.v + static_cast<long>(crow) * s.vPitch;
        const int pairs = std::min(s.width / 2, s.chromaWidth);
        const int done = kernel(y0, y1, u, v, out0, out1, pairs, alpha);
        RowPairsScalar(y0 + 2 * done, two ? y1 + 2 * done : nullptr, u + done, v + done, out0 + 2 * done,
                       two ? out1 + 2 * done : nullptr, pairs - done, alpha);
        RowTail(y0, u, v, out0, 2 * pairs, s.width, s.chromaWidth, a);
        if (two)
            RowTail(y1, u, v, out1, 2 * pairs, s.width, s.chromaWidth, a);
    }
}

void ConvertYuvToBgra(const YuvPlanes& src, uint32_t* dst, int dstPitchPixels, uint8_t alpha)
{
    ConvertYuvToBgraWith(FastestSimdPath(), src, dst, dstPitchPixels, alpha);
}

} // namespace softrender
