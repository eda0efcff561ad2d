#include "ChromaRepack.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rows are done whole: each source row pair (or single row) gives one output
// row by one of three column rules, vectorised 16 outputs a step, the last
// few in scalar code that rounds the same way.

namespace decohub {
namespace {

// Columns of the same width as the output (4:2:x): one sample each.
void SameColumns(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    if (!b) {
        std::memcpy(out, a, static_cast<size_t>(n));
        return;
    }
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_avg_epu8(ra, rb)); // (a + b + 1) >> 1
    }
#endif
    for (; x < n; ++x)
        out[x] = static_cast<uint8_t>((a[x] + b[x] + 1) >> 1);
}

// Columns twice as fine (4:4:x): two samples each.
void PairedColumns(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x00FF);
    // Sums of the even and the odd bytes of 16 source samples, as 8 words.
    auto pairSums = [low](const uint8_t* p) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_add_epi16(_mm_and_si128(r, low), _mm_srli_epi16(r, 8));
    };
    if (b) {
        const __m128i two = _mm_set1_epi16(2);
        for (; x + 16 <= n; x += 16) {
            const __m128i s0 = _mm_add_epi16(_mm_add_epi16(pairSums(a + 2 * x), pairSums(b + 2 * x)), two);
            const __m128i s1 = _mm_add_epi16(_mm_add_epi16(pairSums(a + 2 * x + 16), pairSums(b + 2 * x + 16)), two);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(_mm_srli_epi16(s0, 2), _mm_srli_epi16(s1, 2)));
        }
    } else {
        const __m128i one = _mm_set1_epi16(1);
        for (; x + 16 <= n; x += 16) {
            const __m128i s0 = _mm_add_epi16(pairSums(a + 2 * x), one);
            const __m128i s1 = _mm_add_epi16(pairSums(a + 2 * x + 16), one);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(_mm_srli_epi16(s0, 1), _mm_srli_epi16(s1, 1)));
        }
    }
#endif
    for (; x < n; ++x) {
        if (b)
            out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        else
            out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + 1) >> 1);
    }
}

// Columns half as fine (4:1:x): each sample serves two outputs.
void SharedColumns(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + x / 2));
        if (b)
            r = _mm_avg_epu8(r, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + x / 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi8(r, r));
    }
#endif
    for (; x < n; ++x)
        out[x] = static_cast<uint8_t>(b ? (a[x / 2] + b[x / 2] + 1) >> 1 : a[x / 2]);
}

} // namespace

void RepackChroma(const ChromaSource& src, uint8_t* dst, int dstWidth, int dstHeight)
{
    using RowRule = void (*)(const uint8_t*, const uint8_t*, uint8_t*, int);
    const RowRule rule = src.shiftX == 0 ? PairedColumns : src.shiftX == 1 ? SameColumns : SharedColumns;
    for (int y = 0; y < dstHeight; ++y) {
        const int first = (2 * y) >> src.shiftY;
        const int second = std::min((2 * y + 1) >> src.shiftY, src.height - 1);
        const uint8_t* a = src.data + static_cast<ptrdiff_t>(first) * src.stride;
        const uint8_t* b = second != first ? src.data + static_cast<ptrdiff_t>(second) * src.stride : nullptr;
        rule(a, b, dst + static_cast<size_t>(y) * dstWidth, dstWidth);
    }
}

} // namespace decohub
