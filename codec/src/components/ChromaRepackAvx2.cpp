// The repack's column rules 32 outputs a step in AVX2, for processors that
// have it. Only these functions are built for AVX2 (a target attribute, not
// a flag for the file), so nothing that runs elsewhere can pick up its
// instructions.
#include "ChromaRepackRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define DECOHUB_AVX2 __attribute__((target("avx2")))

namespace decohub::repackrows {
namespace {

DECOHUB_AVX2 inline __m256i Load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

DECOHUB_AVX2 inline void Store32(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

DECOHUB_AVX2 int Same(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
    for (; x + 64 <= n; x += 64) {
        Store32(out + x, _mm256_avg_epu8(Load32(a + x), Load32(b + x))); // (a + b + 1) >> 1
        Store32(out + x + 32, _mm256_avg_epu8(Load32(a + x + 32), Load32(b + x + 32)));
    }
    for (; x + 32 <= n; x += 32)
        Store32(out + x, _mm256_avg_epu8(Load32(a + x), Load32(b + x)));
    return x;
}

// Sums of the neighbouring byte pairs of 32 source samples, as 16 words.
DECOHUB_AVX2 inline __m256i PairSums(const uint8_t* p) { return _mm256_maddubs_epi16(Load32(p), _mm256_set1_epi8(1)); }

// 32 words, in the lane order the pack leaves, to 32 bytes in order.
DECOHUB_AVX2 inline __m256i PackInOrder(__m256i lo, __m256i hi)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}

DECOHUB_AVX2 int Paired(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
    if (b) {
        const __m256i two = _mm256_set1_epi16(2);
        for (; x + 32 <= n; x += 32) {
            const uint8_t* pa = a + 2 * x;
            const uint8_t* pb = b + 2 * x;
            const __m256i s0 = _mm256_add_epi16(_mm256_add_epi16(PairSums(pa), PairSums(pb)), two);
            const __m256i s1 = _mm256_add_epi16(_mm256_add_epi16(PairSums(pa + 32), PairSums(pb + 32)), two);
            Store32(out + x, PackInOrder(_mm256_srli_epi16(s0, 2), _mm256_srli_epi16(s1, 2)));
        }
    } else {
        const __m256i one = _mm256_set1_epi16(1);
        for (; x + 32 <= n; x += 32) {
            const __m256i s0 = _mm256_add_epi16(PairSums(a + 2 * x), one);
            const __m256i s1 = _mm256_add_epi16(PairSums(a + 2 * x + 32), one);
            Store32(out + x, PackInOrder(_mm256_srli_epi16(s0, 1), _mm256_srli_epi16(s1, 1)));
        }
    }
    return x;
}

DECOHUB_AVX2 int Shared(const uint8_t* a, const uint8_t* b, uint8_t* out, int n)
{
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x / 2));
        if (b)
            r = _mm_avg_epu8(r, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x / 2)));
        const __m256i w = _mm256_cvtepu8_epi16(r); // each sample in a word of its own
        Store32(out + x, _mm256_or_si256(w, _mm256_slli_epi16(w, 8)));
    }
    return x;
}

} // namespace

RowRules Avx2Rules() { return {Same, Paired, Shared}; }

} // namespace decohub::repackrows

#endif
