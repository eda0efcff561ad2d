#pragma once

// The vector forms of the chroma repack's three column rules, once per
// instruction set. Each makes output samples of one row from source row a
// and, when the output row covers two source rows, row b (null otherwise):
// as many of the n as its step allows, from the start, returning the count.
// The scalar rules, which are the reference, finish the rest.

#include <cstdint>

namespace decohub::repackrows {

using RowRule = int (*)(const uint8_t* a, const uint8_t* b, uint8_t* out, int n);

struct RowRules {
    RowRule same;   // source columns as wide as the output (4:2:x)
    RowRule paired; // twice as fine (4:4:x): two samples each
    RowRule shared; // half as fine (4:1:x): each sample serves two outputs
};

RowRules Sse2Rules(); // only where the build targets SSE2
RowRules Avx2Rules(); // only where the processor has AVX2

} // namespace decohub::repackrows
