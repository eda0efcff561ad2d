#include "YuvToBgra.h"

#include <immintrin.h>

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

inline uint32_t Clamp8(int v)
{
    v >>= 16;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint32_t Pixel(int yy, int r, int g, int b, uint32_t a)
{
    return Clamp8(yy + b) | (Clamp8(yy + g) << 8) | (Clamp8(yy + r) << 16) | a;
}

// One row whose chroma sample for pixels 2i and 2i+1 is u[i], v[i]; pairs is
// the number of such pixel pairs.
void RowPairs(const uint8_t* __restrict y, const uint8_t* __restrict u, const uint8_t* __restrict v,
              uint32_t* __restrict dst, int pairs, uint32_t a)
{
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

// The same in 16-bit lanes, 16 pixels a step: every term is computed in
// sixteenths of an output step (rounding multiplies), so the result stays within
// one step of the formula. Returns the number of pairs done.
constexpr int16_t Q(double c) { return static_cast<int16_t>(c * 4096.0 + (c < 0 ? -0.5 : 0.5)); }
constexpr int16_t Off16(double off) { return static_cast<int16_t>(off * 16.0 + (off < 0 ? -0.5 : 0.5) + 8); }

__attribute__((target("avx2"))) int RowPairsAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst,
                                                 int pairs, uint8_t alpha)
{
    const __m256i cY = _mm256_set1_epi16(Q(1.16438)), cVr = _mm256_set1_epi16(Q(1.59603));
    const __m256i cUg = _mm256_set1_epi16(Q(-0.391762)), cVg = _mm256_set1_epi16(Q(-0.812968));
    const __m256i cUb = _mm256_set1_epi16(Q(2.01723));
    // Offsets for chroma taken around 128.
    const __m256i oR = _mm256_set1_epi16(Off16(-0.874202 * 255 + 1.59603 * 128));
    const __m256i oG = _mm256_set1_epi16(Off16(0.531668 * 255 - (0.391762 + 0.812968) * 128));
    const __m256i oB = _mm256_set1_epi16(Off16(-1.08563 * 255 + 2.01723 * 128));
    const __m256i c128 = _mm256_set1_epi16(128), A = _mm256_set1_epi16(alpha);
    int i = 0;
    for (; i + 8 <= pairs; i += 8) {
        const __m256i Y =
            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * i))), 7);
        const __m128i u8 = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + i)));
        const __m128i v8 = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i)));
        const __m256i U = _mm256_slli_epi16(
            _mm256_sub_epi16(_mm256_set_m128i(_mm_unpackhi_epi16(u8, u8), _mm_unpacklo_epi16(u8, u8)), c128), 7);
        const __m256i V = _mm256_slli_epi16(
            _mm256_sub_epi16(_mm256_set_m128i(_mm_unpackhi_epi16(v8, v8), _mm_unpacklo_epi16(v8, v8)), c128), 7);
        const __m256i yt = _mm256_mulhrs_epi16(Y, cY);
        const __m256i R = _mm256_srai_epi16(_mm256_add_epi16(yt, _mm256_add_epi16(_mm256_mulhrs_epi16(V, cVr), oR)), 4);
        const __m256i G = _mm256_srai_epi16(
            _mm256_add_epi16(
                yt, _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhrs_epi16(U, cUg), _mm256_mulhrs_epi16(V, cVg)), oG)),
            4);
        const __m256i B = _mm256_srai_epi16(_mm256_add_epi16(yt, _mm256_add_epi16(_mm256_mulhrs_epi16(U, cUb), oB)), 4);
        const __m256i br = _mm256_packus_epi16(B, R), ga = _mm256_packus_epi16(G, A);
        const __m256i bg = _mm256_unpacklo_epi8(br, ga), ra = _mm256_unpackhi_epi8(br, ga);
        const __m256i lo = _mm256_unpacklo_epi16(bg, ra), hi = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 2 * i), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 2 * i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return i;
}

bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

uint32_t OnePixel(uint8_t y, int uu, int vv, uint32_t a)
{
    return Pixel(kY * y, kVr * vv + kOffR, kUg * uu + kVg * vv + kOffG, kUb * uu + kOffB, a);
}

} // namespace

void ConvertYuvToBgra(const YuvPlanes& s, uint32_t* dst, int dstPitch, uint8_t alpha)
{
    if (!s.y || !dst || s.width <= 0 || s.height <= 0)
        return;
    const uint32_t a = static_cast<uint32_t>(alpha) << 24;
    const bool haveChroma = s.u && s.v && s.chromaWidth > 0 && s.chromaHeight > 0;
    for (int row = 0; row < s.height; ++row) {
        const uint8_t* y = s.y + static_cast<long>(row) * s.yPitch;
        uint32_t* out = dst + static_cast<long>(row) * dstPitch;
        if (!haveChroma) {
            for (int x = 0; x < s.width; ++x)
                out[x] = OnePixel(y[x], 128, 128, a);
            continue;
        }
        const int crow = std::min(row / 2, s.chromaHeight - 1);
        const uint8_t* u = s.u + static_cast<long>(crow) * s.uPitch;
        const uint8_t* v = s.v + static_cast<long>(crow) * s.vPitch;
        // Pairs that have their own chroma sample; the rest reuse the last one.
        const int pairs = std::min(s.width / 2, s.chromaWidth);
        const int done = HaveAvx2() ? RowPairsAvx2(y, u, v, out, pairs, alpha) : 0;
        RowPairs(y + 2 * done, u + done, v + done, out + 2 * done, pairs - done, a);
        for (int x = pairs * 2; x < s.width; ++x) {
            const int c = std::min(x / 2, s.chromaWidth - 1);
            out[x] = OnePixel(y[x], u[c], v[c], a);
        }
    }
}

} // namespace softrender
