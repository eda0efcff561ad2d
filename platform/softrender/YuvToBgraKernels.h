#pragma once

// The fixed-point form of the conversion shared by every path, so that the
// vector code can compute exactly what the scalar code does.
//
// Each product is (x << 8) * k >> 16 with k a 2.14 coefficient: an unsigned
// 16-bit "multiply high", giving the term in 1/64 steps. The luma term and a
// chroma term (offset included, with the rounding half) are added with
// signed 16-bit saturation, shifted down by 6 and clamped to 0..255.

#include <cstdint>

namespace softrender::yuvfixed {

constexpr int kY = 19077;    // 1.16438 * 2^14
constexpr int kVr = 26149;   // 1.59603
constexpr int kUg = 6419;    // 0.391762
constexpr int kVg = 13320;   // 0.812968
constexpr int kUb = 33050;   // 2.01723
constexpr int kOffR = 14234; // 0.874202 * 255 * 64, less the rounding half
constexpr int kOffG = 8708;  // 0.531668 * 255 * 64, plus the rounding half
constexpr int kOffB = 17685; // 1.08563 * 255 * 64, less the rounding half
// (each offset trimmed by a step or two so that the truncated products land
// on the exactly rounded byte as often as they can)

inline int Term(int x, int k)
{
    return static_cast<int>((static_cast<uint32_t>(x) << 8) * static_cast<uint32_t>(k) >> 16);
}

inline uint32_t Channel(int sum)
{
    sum = sum > 32767 ? 32767 : sum;
    sum >>= 6;
    return static_cast<uint32_t>(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
}

struct ChromaTerms {
    int r, g, b;
};

inline ChromaTerms ChromaOf(int u, int v)
{
    return {Term(v, kVr) - kOffR, kOffG - Term(u, kUg) - Term(v, kVg), Term(u, kUb) - kOffB};
}

inline uint32_t Pixel(int y, const ChromaTerms& c, uint32_t alphaBits)
{
    const int t = Term(y, kY);
    return Channel(t + c.b) | (Channel(t + c.g) << 8) | (Channel(t + c.r) << 16) | alphaBits;
}

// One or two luma rows (y1 and out1 null for one) whose pixels 2i and 2i+1
// take the chroma sample u[i], v[i]. Each converts a run of `pairs` pixel
// pairs from the start and returns how many it did: the scalar one all, the
// vector ones a multiple of their width (the caller finishes the rest).
using RowPairsFn = int (*)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                           uint32_t* out1, int pairs, uint8_t alpha);
int RowPairsScalar(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                   uint32_t* out1, int pairs, uint8_t alpha);
int RowPairsSse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                 uint32_t* out1, int pairs, uint8_t alpha);
int RowPairsAvx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                 uint32_t* out1, int pairs, uint8_t alpha);

} // namespace softrender::yuvfixed
