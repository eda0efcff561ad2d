// The chroma repack to 4:2:0 against its definition, for every subsampling
// a JPEG can have and every width and height around the vector steps: the
// mean of the distinct source samples that cover each 2 x 2 luma block,
// rounded half up. Source planes are sized exactly, so a read past one fails
// under AddressSanitizer.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "components/ChromaRepack.h"

namespace decohub {
namespace {

int CeilShift(int value, int shift) { return (value + (1 << shift) - 1) >> shift; }

uint8_t Expected(const std::vector<uint8_t>& src, int stride, int srcHeight, int shiftX, int shiftY, int x, int y)
{
    std::set<std::pair<int, int>> covering;
    for (int ly = 2 * y; ly <= 2 * y + 1; ++ly)
        for (int lx = 2 * x; lx <= 2 * x + 1; ++lx)
            covering.insert({std::min(ly >> shiftY, srcHeight - 1), lx >> shiftX});
    int sum = 0;
    for (const auto& at : covering)
        sum += src[static_cast<size_t>(at.first) * stride + at.second];
    const int n = static_cast<int>(covering.size());
    return static_cast<uint8_t>((sum + n / 2) / n);
}

TEST(DecohubChromaRepack, EveryLayoutAndSizeMatchesTheDefinition)
{
    uint32_t seed = 7;
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 23); };
    for (int shiftX = 0; shiftX <= 2; ++shiftX)
        for (int shiftY = 0; shiftY <= 2; ++shiftY)
            for (int width = 2; width <= 141; ++width)
                for (int height : {1, 2, 3, 4, 5, 8, 9}) {
                    const int srcWidth = CeilShift(width, shiftX), srcHeight = CeilShift(height, shiftY);
                    std::vector<uint8_t> src(static_cast<size_t>(srcWidth) * srcHeight);
                    for (uint8_t& b : src)
                        b = next();
                    const int dstWidth = width / 2, dstHeight = (height + 1) / 2;
                    std::vector<uint8_t> dst(static_cast<size_t>(dstWidth) * dstHeight);
                    RepackChroma({src.data(), srcWidth, srcHeight, shiftX, shiftY}, dst.data(), dstWidth, dstHeight);
                    for (int y = 0; y < dstHeight; ++y)
                        for (int x = 0; x < dstWidth; ++x)
                            ASSERT_EQ(dst[static_cast<size_t>(y) * dstWidth + x],
                                      Expected(src, srcWidth, srcHeight, shiftX, shiftY, x, y))
                                << "shift " << shiftX << "," << shiftY << " picture " << width << "x" << height
                                << " at " << x << "," << y;
                }
}

} // namespace
} // namespace decohub
