#include "YuvToBgra.h"

#include <algorithm>
#include <cmath>

namespace softrender {
namespace {

// 16.16 fixed point; the offsets carry the rounding half.
constexpr int Fix(double c) { return static_cast<int>(c * 65536.0 + (c < 0 ? -0.5 : 0.5)); }
constexpr int kY = Fix(1.16438);
constexpr int kVr = Fix(1.59603);
constexpr int kUg = Fix(-0.391762);
constexpr int kVg = Fix(-0.812968);
constexpr int kUb = Fix(2.01723);
constexpr int kOffR = Fix(-0.874202 * 255.0) + 32768;
constexpr int kOffG = Fix(0.531668 * 255.0) + 32768;
constexpr int kOffB = Fix(-1.08563 * 255.0) + 32768;

inline uint32_t Clamp8(int v) {
    v >>= 16;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint32_t Pixel(int yy, int r, int g, int b, uint32_t a) {
    return Clamp8(yy + b) | (Clamp8(yy + g) << 8) | (Clamp8(yy + r) << 16) | a;
}

// One row whose chroma sample for pixels 2i and 2i+1 is u[i], v[i]; pairs is
// the number of such pixel pairs. Written so that the compiler vectorises it.
__attribute__((target_clones("avx2", "default")))
void RowPairs(const uint8_t* __restrict y, const uint8_t* __restrict u, const uint8_t* __restrict v,
              uint32_t* __restrict dst, int pairs, uint32_t a) {
    for (int i = 0; i < pairs; ++i) {
        const int uu = u[i], vv = v[i];
        const int r = kVr * vv + kOffR;
        const int g = kUg * uu + kVg * vv + kOffG;
        const int b = kUb * uu + kOffB;
        const int y0 = kY * y[2 * i], y1 = kY * y[2 * i + 1];
        dst[2 * i] = Pixel(y0, r, g, b, a);
        dst[2 * i + 1] = Pixel(y1, r, g, b, a);
    }
}

uint32_t OnePixel(uint8_t y, int uu, int vv, uint32_t a) {
    return Pixel(kY * y, kVr * vv + kOffR, kUg * uu + kVg * vv + kOffG, kUb * uu + kOffB, a);
}

}  // namespace

void ConvertYuvToBgra(const YuvPlanes& s, uint32_t* dst, int dstPitch, uint8_t alpha) {
    if (!s.y || !dst || s.width <= 0 || s.height <= 0) return;
    const uint32_t a = static_cast<uint32_t>(alpha) << 24;
    const bool haveChroma = s.u && s.v && s.chromaWidth > 0 && s.chromaHeight > 0;
    for (int row = 0; row < s.height; ++row) {
        const uint8_t* y = s.y + static_cast<long>(row) * s.yPitch;
        uint32_t* out = dst + static_cast<long>(row) * dstPitch;
        if (!haveChroma) {
            for (int x = 0; x < s.width; ++x) out[x] = OnePixel(y[x], 128, 128, a);
            continue;
        }
        const int crow = std::min(row / 2, s.chromaHeight - 1);
        const uint8_t* u = s.u + static_cast<long>(crow) * s.uPitch;
        const uint8_t* v = s.v + static_cast<long>(crow) * s.vPitch;
        // Pairs that have their own chroma sample; the rest reuse the last one.
        const int pairs = std::min(s.width / 2, s.chromaWidth);
        RowPairs(y, u, v, out, pairs, a);
        for (int x = pairs * 2; x < s.width; ++x) {
            const int c = std::min(x / 2, s.chromaWidth - 1);
            out[x] = OnePixel(y[x], u[c], v[c], a);
        }
    }
}

}  // namespace softrender
