#include "ChromaRepack.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ChromaRepackRows.h"

// Rows are done whole: each source row pair (or single row) gives one output
// row by one of three column rules, each source byte read once. The vector
// rules do the bulk of a row and these scalar ones, which round the same
// way, the last few samples.

namespace decohub {
namespace {

using repackrows::RowRules;

// Columns of the same width as the output (4:2:x): one sample each.
void SameTail(const uint8_t* a, const uint8_t* b, uint8_t* out, int from, int n)
{
    for (int x = from; x < n; ++x)
        out[x] = static_cast<uint8_t>((a[x] + b[x] + 1) >> 1);
}

// Columns twice as fine (4:4:x): two samples each.
void PairedTail(const uint8_t* a, const uint8_t* b, uint8_t* out, int from, int n)
{
    for (int x = from; x < n; ++x) {
        if (b)
            out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        else
            out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + 1) >> 1);
    }
}

// Columns half as fine (4:1:x): each sample serves two outputs.
void SharedTail(const uint8_t* a, const uint8_t* b, uint8_t* out, int from, int n)
{
    for (int x = from; x < n; ++x)
        out[x] = static_cast<uint8_t>(b ? (a[x / 2] + b[x / 2] + 1) >> 1 : a[x / 2]);
}

// The scalar path: no vector step, the tails do every sample.
int NoStep(const uint8_t*, const uint8_t*, uint8_t*, int) { return 0; }

RowRules RulesOf(RepackPath path)
{
#if defined(__SSE2__)
    if (path == RepackPath::Avx2)
        return repackrows::Avx2Rules();
    if (path == RepackPath::Sse2)
        return repackrows::Sse2Rules();
#endif
    static_cast<void>(path);
    return {NoStep, NoStep, NoStep};
}

// The source rows of output row y.
struct SourceRows {
    const uint8_t* a;
    const uint8_t* b; // null when the output row covers a single source row
};

SourceRows RowsOf(const ChromaSource& src, int y)
{
    const int first = (2 * y) >> src.shiftY;
    const int second = std::min((2 * y + 1) >> src.shiftY, src.height - 1);
    const uint8_t* a = src.data + static_cast<ptrdiff_t>(first) * src.stride;
    return {a, second != first ? src.data + static_cast<ptrdiff_t>(second) * src.stride : nullptr};
}

// Decoded planes are mostly out of cache by the time they are repacked, and
// the hardware's own prefetch, facing two interleaved row streams, leaves
// the loads waiting on memory: the source rows of the next output row are
// asked for while this one is made.
constexpr int kRowsAhead = 1;

} // namespace

void RepackChromaWith(RepackPath path, const ChromaSource& src, uint8_t* dst, int dstWidth, int dstHeight)
{
    if (dstWidth <= 0)
        return; // no output, and possibly no buffer for it
    const RowRules rules = RulesOf(path);
    using Tail = void (*)(const uint8_t*, const uint8_t*, uint8_t*, int, int);
    const Tail tail = src.shiftX == 0 ? PairedTail : src.shiftX == 1 ? SameTail : SharedTail;
    const repackrows::RowRule step = src.shiftX == 0 ? rules.paired : src.shiftX == 1 ? rules.same : rules.shared;
    const int rowBytes = src.shiftX == 0 ? 2 * dstWidth : src.shiftX == 1 ? dstWidth : (dstWidth + 1) / 2;
    for (int y = 0; y < dstHeight; ++y) {
        if (y + kRowsAhead < dstHeight) {
            // Here, not in a function of its own: gcc finds such a function
            // free of effects and drops the call.
            const SourceRows ahead = RowsOf(src, y + kRowsAhead);
            for (int x = 0; x < rowBytes; x += 64) {
                __builtin_prefetch(ahead.a + x, 0, 3);
                if (ahead.b)
                    __builtin_prefetch(ahead.b + x, 0, 3);
            }
        }
        const SourceRows rows = RowsOf(src, y);
        uint8_t* out = dst + static_cast<size_t>(y) * dstWidth;
        if (!rows.b && src.shiftX == 1) {
            std::memcpy(out, rows.a, static_cast<size_t>(dstWidth)); // one source row, as wide: taken as it is
            continue;
        }
        tail(rows.a, rows.b, out, step(rows.a, rows.b, out, dstWidth), dstWidth);
    }
}

void RepackChroma(const ChromaSource& src, uint8_t* dst, int dstWidth, int dstHeight)
{
    RepackChromaWith(FastestSimdPath(), src, dst, dstWidth, dstHeight);
}

} // namespace decohub
