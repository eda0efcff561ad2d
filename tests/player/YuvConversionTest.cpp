// The conversion straight into a back buffer: golden colours and odd sizes.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "YuvToBgra.h"

using namespace playertest;

namespace {

std::vector<uint32_t> Convert(const YuvImage& img)
{
    softrender::YuvPlanes p;
    p.y = img.y.data();
    p.u = img.u.data();
    p.v = img.v.data();
    p.yPitch = img.frame.strideY;
    p.uPitch = img.frame.strideU;
    p.vPitch = img.frame.strideV;
    p.width = img.width;
    p.height = img.height;
    p.chromaWidth = img.width / 2;
    p.chromaHeight = img.height / 2;
    std::vector<uint32_t> out(static_cast<size_t>(img.width) * img.height, 0xDEADBEEF);
    softrender::ConvertYuvToBgra(p, out.data(), img.width);
    return out;
}

} // namespace

TEST(PlayerYuvConversion, GoldenColours)
{
    struct Case {
        const char* name;
        uint8_t y, u, v;
        uint32_t bgra;
    } cases[] = {
        {"black", 16, 128, 128, Bgra(0, 0, 0)},       {"white", 235, 128, 128, Bgra(255, 255, 255)},
        {"grey", 126, 128, 128, Bgra(128, 128, 128)}, {"red", 81, 90, 240, Bgra(254, 0, 0)},
        {"green", 145, 54, 34, Bgra(0, 255, 1)},      {"blue", 41, 240, 110, Bgra(0, 0, 255)},
    };
    for (const Case& c : cases) {
        // 70 wide: the 16-pixel steps and the pixels after them.
        YuvImage img(70, 4, c.y, c.u, c.v);
        for (uint32_t px : Convert(img))
            ASSERT_EQ(px, c.bgra) << c.name;
    }
}

TEST(PlayerYuvConversion, EveryInputWithinOneOfTheFormula)
{
    // All Y for a spread of U and V: the fixed-point path never drifts by more
    // than the last rounding step.
    for (int u = 0; u < 256; u += 5) {
        for (int v = 0; v < 256; v += 3) {
            YuvImage img(256, 2, 0, static_cast<uint8_t>(u), static_cast<uint8_t>(v));
            for (int x = 0; x < 256; ++x)
                img.SetY(x, 0, static_cast<uint8_t>(x)), img.SetY(x, 1, static_cast<uint8_t>(x));
            std::vector<uint32_t> out = Convert(img);
            for (int x = 0; x < 256; ++x) {
                const uint32_t want = ExpectedBgra(x, u, v), got = out[x];
                for (int shift = 0; shift < 24; shift += 8) {
                    int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                    ASSERT_LE(std::abs(d), 1) << "y=" << x << " u=" << u << " v=" << v;
                }
                ASSERT_EQ(got >> 24, 0xFFu);
            }
        }
    }
}

TEST(PlayerYuvConversion, OddSizesStayInsideTheChromaPlanes)
{
    // 721 x 5: chroma texture 360 x 2; the last column and row reuse the last sample.
    YuvImage img(721, 5, 126, 128, 128, 0);
    img.u.assign(img.u.size(), 128);
    // Mark chroma column 359 and row 1 so that their reuse is visible.
    for (int r = 0; r < 3; ++r)
        img.u[static_cast<size_t>(r) * img.frame.strideU + 359] = 200;
    std::vector<uint32_t> out = Convert(img);
    EXPECT_EQ(out[720], ExpectedBgra(126, 200, 128));
    EXPECT_EQ(out[4 * 721 + 720], ExpectedBgra(126, 200, 128));
    EXPECT_EQ(out[4 * 721 + 100], ExpectedBgra(126, 128, 128));
    // One pixel wide: no chroma samples at all, so neutral chroma.
    YuvImage one(1, 1, 235, 0, 0);
    EXPECT_EQ(Convert(one)[0], Bgra(255, 255, 255));
}
