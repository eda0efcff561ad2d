// The conversion straight into a back buffer: golden colours and odd sizes.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "YuvToBgra.h"
#include "YuvToBgraKernels.h"

using namespace playertest;

namespace {

// Planes of w x h with chroma planes of w / 2 x h / 2 (at least one row).
softrender::YuvPlanes Planes(const uint8_t* y, int yPitch, const uint8_t* u, const uint8_t* v, int chromaPitch, int w,
                             int h)
{
    softrender::YuvPlanes p;
    p.y = y;
    p.u = u;
    p.v = v;
    p.yPitch = yPitch;
    p.uPitch = p.vPitch = chromaPitch;
    p.width = w;
    p.height = h;
    p.chromaWidth = w / 2;
    p.chromaHeight = h / 2 > 0 ? h / 2 : 1;
    return p;
}

std::vector<uint32_t> Convert(const YuvImage& img)
{
    softrender::YuvPlanes p =
        Planes(img.y.data(), img.frame.strideY, img.u.data(), img.v.data(), img.frame.strideU, img.width, img.height);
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

namespace {

std::vector<softrender::YuvPath> AvailablePaths()
{
    std::vector<softrender::YuvPath> paths;
    for (auto p : {softrender::YuvPath::Scalar, softrender::YuvPath::Sse2, softrender::YuvPath::Avx2})
        if (SimdPathAvailable(p))
            paths.push_back(p);
    return paths;
}

} // namespace

TEST(PlayerYuvConversion, EveryPathGivesTheScalarBytesForEveryInput)
{
    // 64 pictures of 512 x 512: chroma sample (i, j) is U = i, V = j, and the
    // 2 x 2 luma block it covers holds Y = 4k .. 4k + 3 in picture k, so all
    // 2^24 inputs pass through every path's vector loop.
    const int W = 512, H = 512, CW = 256, CH = 256;
    std::vector<uint8_t> y(static_cast<size_t>(W) * H), u(static_cast<size_t>(CW) * CH), v(u.size());
    for (int j = 0; j < CH; ++j)
        for (int i = 0; i < CW; ++i) {
            u[static_cast<size_t>(j) * CW + i] = static_cast<uint8_t>(i);
            v[static_cast<size_t>(j) * CW + i] = static_cast<uint8_t>(j);
        }
    const softrender::YuvPlanes p = Planes(y.data(), W, u.data(), v.data(), CW, W, H);
    const std::vector<softrender::YuvPath> paths = AvailablePaths();
    ASSERT_GE(paths.size(), 2u) << "no vector path on this processor";
    // The vector kernels take their whole steps themselves (a kernel that
    // left everything to the scalar remainder would pass the comparison).
    std::vector<uint32_t> row(40);
    using namespace softrender::yuvfixed;
    EXPECT_EQ(RowPairsSse2(y.data(), nullptr, u.data(), v.data(), row.data(), nullptr, 20, 255), 16);
    if (SimdPathAvailable(softrender::YuvPath::Avx2)) {
        EXPECT_EQ(RowPairsAvx2(y.data(), nullptr, u.data(), v.data(), row.data(), nullptr, 20, 255), 16);
    }
    std::vector<uint32_t> reference(y.size()), out(y.size());
    for (int k = 0; k < 64; ++k) {
        for (int row = 0; row < H; ++row)
            for (int x = 0; x < W; ++x)
                y[static_cast<size_t>(row) * W + x] = static_cast<uint8_t>(4 * k + 2 * (row & 1) + (x & 1));
        softrender::ConvertYuvToBgraWith(softrender::YuvPath::Scalar, p, reference.data(), W);
        // The reference itself: within one step of the formula, alpha opaque.
        for (size_t at = 0; at < reference.size(); ++at) {
            const size_t row = at / W, x = at % W;
            const uint32_t want = ExpectedBgra(y[at], u[(row / 2) * CW + x / 2], v[(row / 2) * CW + x / 2]);
            for (int shift = 0; shift < 32; shift += 8)
                ASSERT_LE(std::abs(int((reference[at] >> shift) & 0xFF) - int((want >> shift) & 0xFF)), 1)
                    << "Y=" << int(y[at]) << " U=" << x / 2 << " V=" << row / 2;
        }
        for (softrender::YuvPath path : paths) {
            std::fill(out.begin(), out.end(), 0xDEADBEEFu);
            softrender::ConvertYuvToBgraWith(path, p, out.data(), W);
            ASSERT_TRUE(out == reference) << SimdPathName(path) << " differs in picture " << k;
        }
    }
}

TEST(PlayerYuvConversion, EveryPathGivesTheScalarBytesForAnySizeAndPitch)
{
    // Random pictures of every width up to 80 (the vector loops' remainders,
    // odd widths with width / 2 chroma) and odd heights, with padded rows and
    // a target wider than the picture, which must stay untouched.
    uint32_t seed = 12345;
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
    for (int w = 1; w <= 80; ++w) {
        for (int h : {1, 2, 3, 7}) {
            const int cw = w / 2, ch = h / 2 > 0 ? h / 2 : 1, pad = 3, dstPitch = w + 5;
            std::vector<uint8_t> y(static_cast<size_t>(w + pad) * h), u(static_cast<size_t>(cw + pad) * ch),
                v(u.size());
            for (auto* plane : {&y, &u, &v})
                for (uint8_t& b : *plane)
                    b = next();
            const softrender::YuvPlanes p = Planes(y.data(), w + pad, u.data(), v.data(), cw + pad, w, h);
            std::vector<uint32_t> reference(static_cast<size_t>(dstPitch) * h, 0x01020304u), out;
            const uint8_t alpha = next();
            softrender::ConvertYuvToBgraWith(softrender::YuvPath::Scalar, p, reference.data(), dstPitch, alpha);
            for (int row = 0; row < h; ++row)
                for (int x = w; x < dstPitch; ++x)
                    ASSERT_EQ(reference[static_cast<size_t>(row) * dstPitch + x], 0x01020304u);
            for (softrender::YuvPath path : AvailablePaths()) {
                out.assign(reference.size(), 0x01020304u);
                softrender::ConvertYuvToBgraWith(path, p, out.data(), dstPitch, alpha);
                ASSERT_TRUE(out == reference) << SimdPathName(path) << " " << w << "x" << h;
            }
        }
    }
}
