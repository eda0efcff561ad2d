// MJPEG decoding: every chroma layout arrives as packed 4:2:0 with strides
// of width and width / 2, equal to ffmpeg's own decode of the same JPEG.

#include <gtest/gtest.h>

#include "ClipTools.h"
#include "FrameRecorder.h"
#include "JpegWriter.h"

namespace decohub::test {
namespace {

// ffmpeg's decode in the JPEG's own layout, repacked the way the decoder
// promises: chroma finer than 4:2:0 is the rounded mean of the samples that
// cover each 2 x 2 luma block, grey gets neutral chroma.
Picture Expected420(const Picture& native, int shiftX, int shiftY)
{
    // Chroma width rounds down and chroma height rounds up, matching the decoder's width / 2
    // stride: 37 x 23 gives 18 x 12.
    Picture p;
    p.width = native.width;
    p.height = native.height;
    p.chromaWidth = native.width / 2;
    p.chromaHeight = (native.height + 1) / 2;
    p.y = native.y;
    const size_t chroma = static_cast<size_t>(p.chromaWidth) * p.chromaHeight;
    // A negative shift marks grey, which has no chroma to average, so both planes are filled with
    // the neutral value 128.
    if (shiftX < 0) {
        p.u.assign(chroma, 128);
        p.v.assign(chroma, 128);
        return p;
    }
    auto pack = [&](const Bytes& src, Bytes* dst) {
        for (int y = 0; y < p.chromaHeight; ++y) {
            for (int x = 0; x < p.chromaWidth; ++x) {
                int sum = 0;
                int n = 0;
                int lastRow = -1;
                // Each output sample covers a 2 x 2 luma block. lastRow and lastCol skip a native
                // sample that was already counted, so n is the number of distinct samples: 4 for
                // 4:4:4, 1 for 4:2:0 and 2 for the other layouts.
                for (int ly = 2 * y; ly <= 2 * y + 1; ++ly) {
                    // The clamp keeps an odd height's last luma row inside the native plane. With
                    // 23 native rows, ly = 23 reads row 22, which was already counted, and is
                    // skipped.
                    const int row = std::min(ly >> shiftY, native.chromaHeight - 1);
                    if (row == lastRow)
                        continue;
                    lastRow = row;
                    int lastCol = -1;
                    for (int lx = 2 * x; lx <= 2 * x + 1; ++lx) {
                        const int col = lx >> shiftX;
                        if (col == lastCol)
                            continue;
                        lastCol = col;
                        sum += src[static_cast<size_t>(row) * native.chromaWidth + col];
                        ++n;
                    }
                }
                // This is a rounded mean: two samples summing to 5 give (5 + 1) / 2 = 3.
                dst->push_back(static_cast<uint8_t>((sum + n / 2) / n));
            }
        }
    };
    pack(native.u, &p.u);
    pack(native.v, &p.v);
    return p;
}

// Describes one chroma layout: ffmpeg's pixel format for the reference decode, the chroma shifts
// that Expected420 averages over, and how the test JPEG is produced.
struct Layout {
    const char* name;
    const char* nativeFormat; // ffmpeg's name of the decoder's own output
    int shiftX;               // chroma subsampling; -1 for grey
    int shiftY;
    int lumaH; // sampling factors when libjpeg writes it; 0: ffmpeg's encoder
    int lumaV;
};

// Layouts that ffmpeg's encoder makes come from testsrc. 4:1:1, 4:4:0 and grey are written by
// WriteJpeg; for example, luma 4 x 1 over 1 x 1 chroma gives shiftX 2.
constexpr Layout kLayouts[] = {
    {"Yuv420", "yuvj420p", 1, 1, 0, 0}, {"Yuv422", "yuvj422p", 1, 0, 0, 0}, {"Yuv444", "yuvj444p", 0, 0, 0, 0},
    {"Yuv411", "yuvj411p", 2, 0, 4, 1}, {"Yuv440", "yuvj440p", 0, 1, 1, 2}, {"Grey", "gray", -1, -1, 1, 1},
};

struct JpegCase {
    Layout layout;
    int width;
    int height;
};

Bytes MakeJpeg(const ScratchDir& dir, const JpegCase& c, const std::string& name)
{
    const std::string path = dir.Path(name);
    // Either way the JPEG ends up in the file, so Reference decodes the same bytes. A failed
    // ffmpeg run returns no bytes, and every caller asserts against that.
    if (c.layout.lumaH == 0) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        if (!RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=" + size, "-frames:v", "1", "-pix_fmt",
                        c.layout.nativeFormat, "-q:v", "3", "-f", "mjpeg", path}))
            return {};
    } else {
        WriteFile(path, WriteJpeg(c.width, c.height, c.layout.lumaH, c.layout.lumaV, c.layout.shiftX < 0));
    }
    return ReadFile(path);
}

Picture Reference(const ScratchDir& dir, const JpegCase& c, const std::string& name)
{
    const Bytes raw = DecodeWithFfmpeg(dir.Path(name), c.layout.nativeFormat);
    return Expected420(RawFrame(raw, c.width, c.height, c.layout.shiftX, c.layout.shiftY, 0), c.layout.shiftX,
                       c.layout.shiftY);
}

// Strides of exactly width and width / 2 mean the planes arrive packed with no row padding. Plane
// contents are compared whole against the reference.
void ExpectFrame(const DecodedFrame& f, const Picture& got, const Picture& want)
{
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.width, want.width);
    EXPECT_EQ(f.height, want.height);
    EXPECT_EQ(f.strideY, want.width);
    EXPECT_EQ(f.strideU, want.width / 2);
    EXPECT_EQ(f.strideV, want.width / 2);
    EXPECT_TRUE(got.y == want.y) << "luma";
    EXPECT_TRUE(got.u == want.u) << "U";
    EXPECT_TRUE(got.v == want.v) << "V";
}

void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.layout.name << " " << c.width << "x" << c.height; }

class MjpegDecode : public ::testing::TestWithParam<JpegCase> {};

TEST_P(MjpegDecode, PictureEqualsFfmpegsDecodeInPacked420)
{
    const JpegCase c = GetParam();
    ScratchDir dir;
    const Bytes jpeg = MakeJpeg(dir, c, "a.jpg");
    ASSERT_FALSE(jpeg.empty());
    const Picture want = Reference(dir, c, "a.jpg");
    ASSERT_FALSE(want.y.empty()) << "no reference decode";

    DecoderHandle handle(CODEC_TYPE_MJPEG);
    FrameRecorder recorder;
    recorder.Attach(handle.decoder);
    ASSERT_TRUE(handle.Decode(jpeg, 42));
    ASSERT_EQ(recorder.frames.size(), 1u);
    ExpectFrame(recorder.frames[0], recorder.pictures[0], want);
}

std::vector<JpegCase> AllCases()
{
    std::vector<JpegCase> cases;
    for (const Layout& layout : kLayouts) {
        // Six layouts times three sizes gives 18 cases, ordered by layout, so the sequence test
        // meets a new layout every third picture.
        cases.push_back({layout, 64, 48});
        cases.push_back({layout, 128, 16}); // rows as long as libavcodec aligns them: no copy
        cases.push_back({layout, 37, 23});  // odd: partial blocks, width / 2 chroma
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DecohubMjpeg, MjpegDecode, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(info.param.layout.name) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
});

// The library is made for 1920 x 1080 at most.
TEST(DecohubMjpegLimits, LargestPictureIsDecodedAndLargerOnesRefused)
{
    ScratchDir dir;
    DecoderHandle handle(CODEC_TYPE_MJPEG);
    FrameRecorder recorder;
    recorder.Attach(handle.decoder);
    const Layout& yuv422 = kLayouts[1];
    // Each size is 8 past the limit in one dimension only, so the width check and the height check
    // are each exercised on their own.
    for (const JpegCase c : {JpegCase{yuv422, 1928, 16}, JpegCase{yuv422, 16, 1088}}) {
        const Bytes jpeg = MakeJpeg(dir, c, "big.jpg");
        ASSERT_FALSE(jpeg.empty());
        EXPECT_FALSE(handle.Decode(jpeg)) << c.width << "x" << c.height;
    }
    // Refused packets deliver no frame, and the same handle must still decode the full-size
    // picture afterwards.
    EXPECT_TRUE(recorder.frames.empty());
    const JpegCase full{yuv422, 1920, 1080};
    ASSERT_TRUE(handle.Decode(MakeJpeg(dir, full, "full.jpg")));
    ASSERT_EQ(recorder.frames.size(), 1u);
    ExpectFrame(recorder.frames[0], recorder.pictures[0], Reference(dir, full, "full.jpg"));
}

// One decoder through damaged input and changing sizes and layouts: each
// good JPEG still decodes exactly.
TEST(DecohubMjpegSequence, DamagedPacketsAndChangingLayoutsDoNotDisturbLaterPictures)
{
    ScratchDir dir;
    DecoderHandle handle(CODEC_TYPE_MJPEG);
    FrameRecorder recorder;
    recorder.Attach(handle.decoder);
    // A separate file per case keeps Reference reading the JPEG that was just decoded.
    int name = 0;
    for (const JpegCase& c : AllCases()) {
        const std::string file = std::to_string(name++) + ".jpg";
        const Bytes jpeg = MakeJpeg(dir, c, file);
        ASSERT_FALSE(jpeg.empty());
        // Bytes of 0x3C contain no 0xFF, so they carry no JPEG marker and must be refused.
        EXPECT_FALSE(handle.Decode(Bytes(200, 0x3C)));
        Bytes truncated(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(jpeg.size() / 3));
        handle.Decode(truncated); // a partial picture or none
        // Whatever the damaged packets produced is dropped, so index 0 holds the good picture's
        // frame.
        recorder.frames.clear();
        recorder.pictures.clear();
        ASSERT_TRUE(handle.Decode(jpeg)) << c.layout.name;
        ASSERT_EQ(recorder.frames.size(), 1u);
        ExpectFrame(recorder.frames[0], recorder.pictures[0], Reference(dir, c, file));
    }
}

} // namespace
} // namespace decohub::test
