// The conversion 32 pixels a step in AVX2, used where the processor has it.
// Only this function is built for AVX2 (a target attribute, not a flag for the
// file), so nothing that runs elsewhere can pick up its instructions.
#include "YuvToBgraKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace softrender::yuvfixed {

#if defined(__x86_64__) || defined(__i386__)

#define CAMVANE_AVX2 __attribute__((target("avx2")))

namespace {

struct Avx2Chroma {
    // Each chroma term twice, for pixels 0-7 | 16-23 and 8-15 | 24-31 (the
    // lanes in which the luma bytes unpack).
    __m256i lo, hi;
};

CAMVANE_AVX2 inline Avx2Chroma Spread(__m256i terms)
{
    return {_mm256_unpacklo_epi16(terms, terms), _mm256_unpackhi_epi16(terms, terms)};
}

CAMVANE_AVX2 inline __m256i Channel32(__m256i yLo, __m256i yHi, const Avx2Chroma& c)
{
    return _mm256_packus_epi16(_mm256_srai_epi16(_mm256_adds_epi16(yLo, c.lo), 6),
                               _mm256_srai_epi16(_mm256_adds_epi16(yHi, c.hi), 6));
}

CAMVANE_AVX2 inline void Row32(const uint8_t* y, uint32_t* out, const Avx2Chroma& r, const Avx2Chroma& g,
                               const Avx2Chroma& b, __m256i alpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i cY = _mm256_set1_epi16(static_cast<short>(kY));
    const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
    const __m256i yLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, luma), cY);
    const __m256i yHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, luma), cY);
    const __m256i B = Channel32(yLo, yHi, b), G = Channel32(yLo, yHi, g), R = Channel32(yLo, yHi, r);
    const __m256i bgLo = _mm256_unpacklo_epi8(B, G), bgHi = _mm256_unpackhi_epi8(B, G);
    const __m256i raLo = _mm256_unpacklo_epi8(R, alpha), raHi = _mm256_unpackhi_epi8(R, alpha);
    const __m256i p0 = _mm256_unpacklo_epi16(bgLo, raLo); // pixels 0-3 | 16-19
    const __m256i p1 = _mm256_unpackhi_epi16(bgLo, raLo); // 4-7 | 20-23
    const __m256i p2 = _mm256_unpacklo_epi16(bgHi, raHi); // 8-11 | 24-27
    const __m256i p3 = _mm256_unpackhi_epi16(bgHi, raHi); // 12-15 | 28-31
    __m256i* dst = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(dst, _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(dst + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(dst + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(dst + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
}

} // namespace

CAMVANE_AVX2 int RowPairsAvx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                              uint32_t* out1, int pairs, uint8_t alpha)
{
    const __m256i cVr = _mm256_set1_epi16(static_cast<short>(kVr)), cUg = _mm256_set1_epi16(static_cast<short>(kUg));
    const __m256i cVg = _mm256_set1_epi16(static_cast<short>(kVg)), cUb = _mm256_set1_epi16(static_cast<short>(kUb));
    const __m256i oR = _mm256_set1_epi16(static_cast<short>(kOffR)), oG = _mm256_set1_epi16(static_cast<short>(kOffG));
    const __m256i oB = _mm256_set1_epi16(static_cast<short>(kOffB));
    const __m256i a = _mm256_set1_epi8(static_cast<char>(alpha));
    int i = 0;
    for (; i + 16 <= pairs; i += 16) {
        const __m256i U =
            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i))), 8);
        const __m256i V =
            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i))), 8);
        const Avx2Chroma r = Spread(_mm256_sub_epi16(_mm256_mulhi_epu16(V, cVr), oR));
        const Avx2Chroma g =
            Spread(_mm256_sub_epi16(_mm256_sub_epi16(oG, _mm256_mulhi_epu16(U, cUg)), _mm256_mulhi_epu16(V, cVg)));
        const Avx2Chroma b = Spread(_mm256_sub_epi16(_mm256_mulhi_epu16(U, cUb), oB));
        Row32(y0 + 2 * i, out0 + 2 * i, r, g, b, a);
        if (y1)
            Row32(y1 + 2 * i, out1 + 2 * i, r, g, b, a);
    }
    return i;
}

#else

int RowPairsAvx2(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint32_t*, uint32_t*, int, uint8_t)
{
    return 0;
}

#endif

} // namespace softrender::yuvfixed
