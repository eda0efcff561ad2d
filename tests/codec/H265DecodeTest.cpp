// H.265 decoding against ffmpeg's own decode of the same clips.

#include <gtest/gtest.h>

#include "ClipTools.h"
#include "FrameRecorder.h"

namespace decohub::test {
namespace {

struct Clip {
    std::vector<Bytes> packets;
    // The reference holds whole frames back to back, in display order, as RawFrame reads them.
    Bytes reference; // ffmpeg's yuv420p decode
};

// Every call writes to the same file name, so one directory holds one clip at a time; a failed
// encode gives an empty Clip, which the callers' packet-count assertions then reject.
Clip MakeClip(const ScratchDir& dir, int width, int height, int frames, const std::string& params)
{
    const std::string path = dir.Path("clip.hevc");
    Clip clip;
    if (!MakeHevcClip(path, width, height, frames, params))
        return clip;
    clip.packets = SplitHevcPackets(ReadFile(path));
    clip.reference = DecodeWithFfmpeg(path, "yuv420p");
    return clip;
}

void ExpectSamePicture(const Picture& got, const Picture& want, size_t index)
{
    // An ASSERT inside a helper only returns from the helper, so the plane comparisons are skipped
    // when the sizes differ but the test goes on.
    ASSERT_EQ(got.width, want.width) << "picture " << index;
    ASSERT_EQ(got.height, want.height) << "picture " << index;
    EXPECT_TRUE(got.y == want.y) << "luma of picture " << index;
    EXPECT_TRUE(got.u == want.u) << "U of picture " << index;
    EXPECT_TRUE(got.v == want.v) << "V of picture " << index;
}

struct SizeCase {
    int width;
    int height;
    const char* params;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " " << c.params; }

class H265Decode : public ::testing::TestWithParam<SizeCase> {};

// The first packet holds only parameter sets: taken, no picture. Without
// B-frames every later packet gives its picture in the same call.
TEST_P(H265Decode, EveryPictureEqualsFfmpegsDecodeAndLeavesItsOwnCall)
{
    const SizeCase c = GetParam();
    ScratchDir dir;
    const int frames = 6;
    const Clip clip = MakeClip(dir, c.width, c.height, frames, c.params);
    // One packet holding the leading parameter sets plus one packet per frame.
    ASSERT_EQ(clip.packets.size(), static_cast<size_t>(frames) + 1);

    DecoderHandle handle(CODEC_TYPE_H265);
    FrameRecorder recorder(true);
    recorder.Attach(handle.decoder);
    EXPECT_TRUE(handle.Decode(clip.packets[0]));
    EXPECT_TRUE(recorder.frames.empty()) << "parameter sets gave a picture";
    for (size_t i = 1; i < clip.packets.size(); ++i) {
        // The packet index doubles as its timestamp.
        ASSERT_TRUE(handle.Decode(clip.packets[i], static_cast<uint32_t>(i)));
        // frames is cumulative, so after packet i exactly i pictures have arrived, one per call.
        ASSERT_EQ(recorder.frames.size(), i) << "packet " << i;
    }
    for (size_t i = 0; i < recorder.frames.size(); ++i) {
        const DecodedFrame& f = recorder.frames[i];
        EXPECT_EQ(f.kind, 0);
        EXPECT_GE(f.strideY, f.width);
        EXPECT_EQ(f.strideU, f.strideV);
        // The chroma stride must cover the rounded-up chroma width, for example 23 for a width of
        // 46.
        EXPECT_GE(f.strideU, (f.width + 1) / 2);
        // Video frames carry no PCM.
        EXPECT_EQ(f.pcmData, nullptr);
        EXPECT_EQ(f.pcmBytes, 0);
        // Shifts 1 and 1 describe 4:2:0, the reference's yuv420p layout.
        ExpectSamePicture(recorder.pictures[i], RawFrame(clip.reference, c.width, c.height, 1, 1, static_cast<int>(i)),
                          i);
    }
}

INSTANTIATE_TEST_SUITE_P(DecohubH265, H265Decode,
                         ::testing::Values(SizeCase{64, 48, "bframes=0"},
                                           // not whole blocks: cropped by the conformance window
                                           SizeCase{46, 26, "bframes=0"}, SizeCase{352, 288, "bframes=0:keyint=3"}),
                         [](const auto& info) {
                             // Each case gets its size as its name, so the three names differ.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// With B-frames the decoder holds pictures back for display order: some
// packets give none, and what comes out is ffmpeg's sequence, in order.
TEST(DecohubH265Order, BFramePicturesComeOutInDisplayOrder)
{
    ScratchDir dir;
    // b-adapt=0 keeps B-frames in a fixed pattern, so the clip surely has pictures that are held
    // back.
    const Clip clip = MakeClip(dir, 64, 48, 12, "bframes=3:b-adapt=0");
    ASSERT_GT(clip.packets.size(), 1u);
    DecoderHandle handle(CODEC_TYPE_H265);
    FrameRecorder recorder(true);
    recorder.Attach(handle.decoder);
    size_t withoutPicture = 0;
    for (const Bytes& packet : clip.packets) {
        const size_t before = recorder.frames.size();
        ASSERT_TRUE(handle.Decode(packet));
        // A single call never gives more than one picture.
        EXPECT_LE(recorder.frames.size(), before + 1);
        withoutPicture += recorder.frames.size() == before;
    }
    // The parameter-set packet accounts for one call without a picture, so more than one means at
    // least one picture was delayed.
    EXPECT_GT(withoutPicture, 1u) << "no picture was held back";
    ASSERT_FALSE(recorder.pictures.empty());
    // No flush follows the last packet, so only the pictures that came out are compared, as a
    // prefix of ffmpeg's sequence.
    for (size_t i = 0; i < recorder.pictures.size(); ++i)
        ExpectSamePicture(recorder.pictures[i], RawFrame(clip.reference, 64, 48, 1, 1, static_cast<int>(i)), i);
}

// A stream coded 1088 lines high is shown as 1080 lines, with the strides
// the decoder chose; the lines shown are the top 1080.
TEST(DecohubH265Size, PictureOf1088LinesIsReportedAs1080)
{
    ScratchDir dir;
    const Clip clip = MakeClip(dir, 1920, 1088, 1, "bframes=0");
    // A single frame: the parameter-set packet and one picture.
    ASSERT_EQ(clip.packets.size(), 2u);
    DecoderHandle handle(CODEC_TYPE_H265);
    FrameRecorder recorder(true);
    recorder.Attach(handle.decoder);
    EXPECT_TRUE(handle.Decode(clip.packets[0]));
    EXPECT_TRUE(handle.Decode(clip.packets[1]));
    ASSERT_EQ(recorder.frames.size(), 1u);
    const DecodedFrame& f = recorder.frames[0];
    EXPECT_EQ(f.width, 1920);
    EXPECT_EQ(f.height, 1080);
    EXPECT_GE(f.strideY, 1920);
    EXPECT_GE(f.strideU, 960);

    // ffmpeg's reference keeps all 1088 lines; since the planes are tightly packed row by row,
    // cutting them to 1920 x 1080 luma and 960 x 540 chroma bytes leaves the top 1080 lines.
    Picture want = RawFrame(clip.reference, 1920, 1088, 1, 1, 0);
    want.height = 1080;
    want.y.resize(1920u * 1080);
    want.u.resize(960u * 540);
    want.v.resize(960u * 540);
    ExpectSamePicture(recorder.pictures[0], want, 0);
}

// Streams the component does not take: nothing is handed over, and
// decoding reports failure for each picture.
struct RefusedCase {
    const char* name;
    int width;
    int height;
    const char* pixFmt;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class H265Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(H265Refused, GivesNoPicture)
{
    const RefusedCase c = GetParam();
    ScratchDir dir;
    const std::string path = dir.Path("clip.hevc");
    // pixFmt is the encoder's input, so it sets the bit depth and the chroma layout of the stream.
    ASSERT_TRUE(MakeHevcClip(path, c.width, c.height, 2, "bframes=0", c.pixFmt));
    const std::vector<Bytes> packets = SplitHevcPackets(ReadFile(path));
    // The parameter-set packet and two pictures.
    ASSERT_EQ(packets.size(), 3u);
    DecoderHandle handle(CODEC_TYPE_H265);
    FrameRecorder recorder(true);
    recorder.Attach(handle.decoder);
    // Whether the parameter sets alone are accepted is not checked; only the pictures must fail.
    handle.Decode(packets[0]);
    EXPECT_FALSE(handle.Decode(packets[1]));
    EXPECT_FALSE(handle.Decode(packets[2]));
    EXPECT_TRUE(recorder.frames.empty());
}

INSTANTIATE_TEST_SUITE_P(DecohubH265, H265Refused,
                         ::testing::Values(RefusedCase{"TenBit", 64, 48, "yuv420p10le"},
                                           RefusedCase{"FourFourFour", 64, 48, "yuv444p"},
                                           RefusedCase{"WiderThan1920", 1928, 16, "yuv420p"},
                                           RefusedCase{"HigherThan1920", 16, 1928, "yuv420p"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged packet costs at most its own picture; the decoder goes on.
TEST(DecohubH265Damage, CorruptPacketIsFollowedByGoodPictures)
{
    ScratchDir dir;
    // keyint=1 codes every picture on its own, so the damaged pictures are not references for the
    // last one.
    const Clip clip = MakeClip(dir, 64, 48, 4, "bframes=0:keyint=1");
    ASSERT_EQ(clip.packets.size(), 5u);
    DecoderHandle handle(CODEC_TYPE_H265);
    FrameRecorder recorder(true);
    recorder.Attach(handle.decoder);
    ASSERT_TRUE(handle.Decode(clip.packets[0]));
    ASSERT_TRUE(handle.Decode(clip.packets[1]));

    // Bytes of 0xA7 only, so no start code appears in the packet.
    const Bytes garbage(300, 0xA7);
    EXPECT_FALSE(handle.Decode(garbage));
    Bytes truncated = clip.packets[2];
    truncated.resize(truncated.size() / 2);
    handle.Decode(truncated); // may give a damaged picture or none
    Bytes flipped = clip.packets[3];
    // Every seventh byte from offset 8 onward is flipped, keeping the first bytes intact so the
    // packet still starts like a real NAL unit.
    for (size_t i = 8; i < flipped.size(); i += 7)
        flipped[i] ^= 0x5A;
    handle.Decode(flipped);

    const size_t before = recorder.pictures.size();
    // The last packet must still decode, and into exactly one new picture.
    ASSERT_TRUE(handle.Decode(clip.packets[4]));
    ASSERT_EQ(recorder.pictures.size(), before + 1);
    // Packet 4 carries the fourth picture, since packet 0 holds only parameter sets, so it is
    // compared with reference frame 3.
    ExpectSamePicture(recorder.pictures.back(), RawFrame(clip.reference, 64, 48, 1, 1, 3), 3);
}

} // namespace
} // namespace decohub::test
