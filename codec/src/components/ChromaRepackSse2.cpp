// The repack's column rules 16 outputs a step in SSE2, which every x86-64
// has.
#include "ChromaRepackRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace decohub::repackrows {
namespace {

// Averages the two source rows 16 bytes a step and returns how far it got, a multiple of 16,
// leaving the rest to SameTail: for n = 40 it returns 32 and the tail does 32 to 39. Here b is
// never null, because RepackChromaWith copies a single same-width row with memcpy instead.
int Same(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_avg_epu8(ra, rb)); // (a + b + 1) >> 1
    }
    return x;
}

int Paired(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
    // Masking keeps the even bytes and the shift brings down the odd ones, so each 16-bit word
    // holds one neighbouring pair's sum (at most 510), and the later +2 cannot overflow a word.
    const __m128i low = _mm_set1_epi16(0x00FF);
    // Sums of the even and the odd bytes of 16 source samples, as 8 words.
    auto pairSums = [low](const uint8_t* p) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_add_epi16(_mm_and_si128(r, low), _mm_srli_epi16(r, 8));
    };
    if (b) {
        const __m128i two = _mm_set1_epi16(2);
        for (; x + 16 <= n; x += 16) {
            // Each step reads 32 source bytes from each row for 16 outputs: s0 makes outputs x to
            // x+7, s1 x+8 to x+15. For samples 10, 11 over 12, 13 the result is (46 + 2) >> 2 =
            // 12. After the shift every word is at most 255, so the saturating pack never clamps,
            // and SSE2's pack keeps the order without a permute.
            const __m128i s0 = _mm_add_epi16(_mm_add_epi16(pairSums(a + 2 * x), pairSums(b + 2 * x)), two);
            const __m128i s1 = _mm_add_epi16(_mm_add_epi16(pairSums(a + 2 * x + 16), pairSums(b + 2 * x + 16)), two);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(_mm_srli_epi16(s0, 2), _mm_srli_epi16(s1, 2)));
        }
    } else {
        const __m128i one = _mm_set1_epi16(1);
        for (; x + 16 <= n; x += 16) {
            // With one source row this is (a0 + a1 + 1) >> 1, the same rounding as PairedTail.
            const __m128i s0 = _mm_add_epi16(pairSums(a + 2 * x), one);
            const __m128i s1 = _mm_add_epi16(pairSums(a + 2 * x + 16), one);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(_mm_srli_epi16(s0, 1), _mm_srli_epi16(s1, 1)));
        }
    }
    return x;
}

int Shared(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        // Only 8 source bytes are read, and unpacking r with itself doubles each one into adjacent
        // outputs, giving 16. For n = 17 the loop stops at 16 and the tail makes output 16 from
        // a[8].
        __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + x / 2));
        if (b)
            r = _mm_avg_epu8(r, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + x / 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi8(r, r));
    }
    return x;
}

} // namespace

// The order must match RowRules: same, paired, shared.
RowRules Sse2Rules() { return {Same, Paired, Shared}; }

} // namespace decohub::repackrows

#endif
