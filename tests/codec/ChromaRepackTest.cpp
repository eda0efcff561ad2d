// The chroma repack to 4:2:0 against its definition, for every subsampling
// a JPEG can have, on every instruction set the machine has, and every width
// and height around the vector steps: the mean of the distinct source
// samples that cover each 2 x 2 luma block, rounded half up. Source planes
// are sized exactly, so a read past one fails under AddressSanitizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/ChromaRepack.h"

namespace decohub {
namespace {

int CeilShift(int value, int shift) { return (value + (1 << shift) - 1) >> shift; }

struct Plane {
    std::vector<uint8_t> bytes;
    int width, height;
    uint8_t At(int x, int y) const { return bytes[static_cast<size_t>(y) * width + x]; }
};

uint8_t Expected(const Plane& src, int shiftX, int shiftY, int x, int y)
{
    // The distinct source rows and columns under the block; every pair of
    // them covers part of it.
    const int rows[] = {std::min((2 * y) >> shiftY, src.height - 1), std::min((2 * y + 1) >> shiftY, src.height - 1)};
    const int cols[] = {(2 * x) >> shiftX, (2 * x + 1) >> shiftX};
    const int nRows = rows[0] == rows[1] ? 1 : 2, nCols = cols[0] == cols[1] ? 1 : 2;
    int sum = 0;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            sum += src.At(cols[c], rows[r]);
    const int n = nRows * nCols;
    return static_cast<uint8_t>((sum + n / 2) / n);
}

using Repack = std::function<void(const ChromaSource&, uint8_t*, int, int)>;
using Fill = std::function<uint8_t(int x, int y)>;

// The first output sample that differs from the definition, or "".
std::string Check(const Repack& repack, int width, int height, int shiftX, int shiftY, const Fill& fill)
{
    Plane src{{}, CeilShift(width, shiftX), CeilShift(height, shiftY)};
    src.bytes.resize(static_cast<size_t>(src.width) * src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            src.bytes[static_cast<size_t>(y) * src.width + x] = fill(x, y);
    const int dstWidth = width / 2, dstHeight = (height + 1) / 2;
    std::vector<uint8_t> dst(static_cast<size_t>(dstWidth) * dstHeight);
    repack({src.bytes.data(), src.width, src.height, shiftX, shiftY}, dst.data(), dstWidth, dstHeight);
    for (int y = 0; y < dstHeight; ++y)
        for (int x = 0; x < dstWidth; ++x) {
            const int got = dst[static_cast<size_t>(y) * dstWidth + x];
            const int want = Expected(src, shiftX, shiftY, x, y);
            if (got != want)
                return "shift " + std::to_string(shiftX) + "," + std::to_string(shiftY) + " picture " +
                       std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
                       std::to_string(y) + ": " + std::to_string(got) + " for " + std::to_string(want);
        }
    return "";
}

Fill RandomSamples(uint32_t seed)
{
    auto state = std::make_shared<uint32_t>(seed);
    return [state](int, int) { return static_cast<uint8_t>((*state = *state * 1103515245u + 12345u) >> 23); };
}

TEST(DecohubChromaRepack, EveryLayoutAndSizeMatchesTheDefinition)
{
    const Fill random = RandomSamples(7);
    for (int shiftX = 0; shiftX <= 2; ++shiftX)
        for (int shiftY = 0; shiftY <= 2; ++shiftY)
            for (int width = 2; width <= 141; ++width)
                for (int height : {1, 2, 3, 4, 5, 8, 9})
                    ASSERT_EQ(Check(RepackChroma, width, height, shiftX, shiftY, random), "");
}

// Each instruction set forced in turn, on widths around its steps (16 and
// 32 outputs, 64 in places) and at 1080p and 4K chroma widths, with random
// samples and with the extremes, where a sum that overflowed or rounded the
// wrong way would show.
TEST(DecohubChromaRepack, EveryPathGivesTheDefinitionsBytes)
{
    struct NamedFill {
        const char* name;
        Fill fill;
    };
    const NamedFill fills[] = {
        {"random", RandomSamples(11)},
        {"all 0", [](int, int) { return uint8_t{0}; }},
        {"all 255", [](int, int) { return uint8_t{255}; }},
        {"0/255 by column", [](int x, int) { return static_cast<uint8_t>(x % 2 ? 255 : 0); }},
        {"0/255 checkerboard", [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 255 : 0); }},
        {"255 with one 0 in four", [](int x, int y) { return static_cast<uint8_t>(x % 2 && y % 2 ? 0 : 255); }},
    };
    for (RepackPath path : {RepackPath::Scalar, RepackPath::Sse2, RepackPath::Avx2}) {
        if (!SimdPathAvailable(path)) {
            std::printf("the %s path is not available here\n", SimdPathName(path));
            continue;
        }
        const Repack repack = [path](const ChromaSource& s, uint8_t* d, int w, int h) {
            RepackChromaWith(path, s, d, w, h);
        };
        // Widths up to 141 put every output count from 0 to 70 (beyond two
        // AVX2 steps) through every fill, the extremes on a row pair and on
        // a pair with a single row after it; the wide ones, 959 to 1921
        // outputs, run long rows through each step with random samples.
        for (const NamedFill& f : fills)
            for (int shiftX = 0; shiftX <= 2; ++shiftX)
                for (int shiftY = 0; shiftY <= 2; ++shiftY)
                    for (int width = 1; width <= 141; ++width)
                        for (int height : &f == fills ? std::vector<int>{1, 2, 3, 5, 7} : std::vector<int>{2, 3})
                            ASSERT_EQ(Check(repack, width, height, shiftX, shiftY, f.fill), "")
                                << SimdPathName(path) << ", " << f.name;
        for (int shiftX = 0; shiftX <= 2; ++shiftX)
            for (int shiftY = 0; shiftY <= 2; ++shiftY)
                for (int width : {1919, 1920, 1921, 3839, 3840, 3843})
                    for (int height : {1, 2, 3})
                        ASSERT_EQ(Check(repack, width, height, shiftX, shiftY, fills[0].fill), "")
                            << SimdPathName(path);
    }
}

} // namespace
} // namespace decohub
