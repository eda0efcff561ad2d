// The conversion 16 pixels a step in SSE2, which every x86-64 has.
#include "YuvToBgraKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace softrender::yuvfixed {

#if defined(__SSE2__)

namespace {

struct Sse2Chroma {
    __m128i lo, hi; // pixels 0-7 and 8-15: each chroma term twice
};

inline Sse2Chroma Spread(__m128i terms) { return {_mm_unpacklo_epi16(terms, terms), _mm_unpackhi_epi16(terms, terms)}; }

// One channel of 16 pixels: the luma terms plus the chroma terms, as bytes.
inline __m128i Channel16(__m128i yLo, __m128i yHi, const Sse2Chroma& c)
{
    return _mm_packus_epi16(_mm_srai_epi16(_mm_adds_epi16(yLo, c.lo), 6), _mm_srai_epi16(_mm_adds_epi16(yHi, c.hi), 6));
}

inline void Row16(const uint8_t* y, uint32_t* out, const Sse2Chroma& r, const Sse2Chroma& g, const Sse2Chroma& b,
                  __m128i alpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i cY = _mm_set1_epi16(static_cast<short>(kY));
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i yLo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, luma), cY);
    const __m128i yHi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, luma), cY);
    const __m128i B = Channel16(yLo, yHi, b), G = Channel16(yLo, yHi, g), R = Channel16(yLo, yHi, r);
    const __m128i bgLo = _mm_unpacklo_epi8(B, G), bgHi = _mm_unpackhi_epi8(B, G);
    const __m128i raLo = _mm_unpacklo_epi8(R, alpha), raHi = _mm_unpackhi_epi8(R, alpha);
    __m128i* dst = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(dst, _mm_unpacklo_epi16(bgLo, raLo));
    _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(bgLo, raLo));
    _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(bgHi, raHi));
    _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(bgHi, raHi));
}

} // namespace

int RowPairsSse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* out0,
                 uint32_t* out1, int pairs, uint8_t alpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i cVr = _mm_set1_epi16(static_cast<short>(kVr)), cUg = _mm_set1_epi16(static_cast<short>(kUg));
    const __m128i cVg = _mm_set1_epi16(static_cast<short>(kVg)), cUb = _mm_set1_epi16(static_cast<short>(kUb));
    const __m128i oR = _mm_set1_epi16(static_cast<short>(kOffR)), oG = _mm_set1_epi16(static_cast<short>(kOffG));
    const __m128i oB = _mm_set1_epi16(static_cast<short>(kOffB));
    const __m128i a = _mm_set1_epi8(static_cast<char>(alpha));
    int i = 0;
    for (; i + 8 <= pairs; i += 8) {
        const __m128i U = _mm_unpacklo_epi8(zero, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + i)));
        const __m128i V = _mm_unpacklo_epi8(zero, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i)));
        const Sse2Chroma r = Spread(_mm_sub_epi16(_mm_mulhi_epu16(V, cVr), oR));
        const Sse2Chroma g = Spread(_mm_sub_epi16(_mm_sub_epi16(oG, _mm_mulhi_epu16(U, cUg)), _mm_mulhi_epu16(V, cVg)));
        const Sse2Chroma b = Spread(_mm_sub_epi16(_mm_mulhi_epu16(U, cUb), oB));
        Row16(y0 + 2 * i, out0 + 2 * i, r, g, b, a);
        if (y1)
            Row16(y1 + 2 * i, out1 + 2 * i, r, g, b, a);
    }
    return i;
}

#else

int RowPairsSse2(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint32_t*, uint32_t*, int, uint8_t)
{
    return 0;
}

#endif

} // namespace softrender::yuvfixed
