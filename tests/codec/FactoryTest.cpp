// The exported factory, the release operations and what every decoder
// shares: refused packets and the callback.

#include <gtest/gtest.h>

#include "ClipTools.h"
#include "Decohub.h"
#include "FrameRecorder.h"

namespace decohub::test {
namespace {

// The four codec types the factory is expected to accept.
constexpr CodecType kAllTypes[] = {CODEC_TYPE_MJPEG, CODEC_TYPE_H265, CODEC_TYPE_VOICE1, CODEC_TYPE_VOICE2};

TEST(DecohubFactory, TypesOutsideTheTableMakeNothing)
{
    // Zero, the value just past the table, a negative value and the largest int32_t are all
    // outside the table.
    for (int32_t value : {0, 5, -1, 0x7FFFFFFF}) {
        const auto type = static_cast<CodecType>(value);
        EXPECT_EQ(Decohub::CreateDecoder(type), nullptr) << value;
        EXPECT_EQ(Decohub::CreateAudioEncoder(type), nullptr) << value;
    }
    // Video codec types have no audio encoder.
    EXPECT_EQ(Decohub::CreateAudioEncoder(CODEC_TYPE_MJPEG), nullptr);
    EXPECT_EQ(Decohub::CreateAudioEncoder(CODEC_TYPE_H265), nullptr);
    // Null objects are ignored by both release operations.
    Decohub::ReleaseDecoder(nullptr, CODEC_TYPE_H265);
    Decohub::ReleaseAudioEncoder(nullptr, CODEC_TYPE_VOICE1);
}

TEST(DecohubFactory, EveryTypeInTheTableMakesADecoder)
{
    for (CodecType type : kAllTypes) {
        IDecoder* decoder = Decohub::CreateDecoder(type);
        ASSERT_NE(decoder, nullptr) << type;
        Decohub::ReleaseDecoder(decoder, type);
    }
    for (CodecType type : {CODEC_TYPE_VOICE1, CODEC_TYPE_VOICE2}) {
        IAudioEncoder* encoder = Decohub::CreateAudioEncoder(type);
        ASSERT_NE(encoder, nullptr) << type;
        Decohub::ReleaseAudioEncoder(encoder, type);
    }
}

// Under AddressSanitizer a wrong-type delete or a leaked codec context fails
// the run: each object must be destroyed as what it is.
TEST(DecohubFactory, ReleaseDestroysTheObjectAsWhatItIs)
{
    ScratchDir dir;
    const std::string jpeg = dir.Path("a.jpg");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x16", "-frames:v", "1", "-pix_fmt", "yuvj420p", jpeg}));
    const Bytes picture = ReadFile(jpeg);

    IDecoder* mjpeg = Decohub::CreateDecoder(CODEC_TYPE_MJPEG);
    const EncodedPacket packet{picture.data(), static_cast<int32_t>(picture.size()), 0};
    // A successful decode makes the MJPEG decoder hold a libavcodec context, so a release that did
    // not destroy the real object would leak it.
    ASSERT_TRUE(mjpeg->Decode(&packet)); // now holds a libavcodec decoder
    // The type handed to release is deliberately wrong here and below; the object must still be
    // destroyed as the type it was created with.
    Decohub::ReleaseDecoder(mjpeg, CODEC_TYPE_VOICE2);

    Decohub::ReleaseDecoder(Decohub::CreateDecoder(CODEC_TYPE_VOICE1), CODEC_TYPE_H265);
    Decohub::ReleaseDecoder(Decohub::CreateDecoder(CODEC_TYPE_VOICE2), CODEC_TYPE_MJPEG);
    Decohub::ReleaseAudioEncoder(Decohub::CreateAudioEncoder(CODEC_TYPE_VOICE1), CODEC_TYPE_H265);
    // Type 0 lies outside the table, yet the encoder must still be released.
    Decohub::ReleaseAudioEncoder(Decohub::CreateAudioEncoder(CODEC_TYPE_VOICE2), static_cast<CodecType>(0));
}

TEST(DecohubFactory, PacketsWithoutBytesAreRefusedByEveryDecoder)
{
    const uint8_t byte = 0xD5;
    // Zero, negative and most-negative sizes, and a positive size with no data pointer.
    const EncodedPacket refused[] = {
        {&byte, 0, 0},
        {&byte, -1, 0},
        {&byte, INT32_MIN, 0},
        {nullptr, 1, 0},
    };
    for (CodecType type : kAllTypes) {
        DecoderHandle handle(type);
        FrameRecorder recorder;
        recorder.Attach(handle.decoder);
        // A null packet is refused the same way.
        EXPECT_FALSE(handle.decoder->Decode(nullptr)) << type;
        for (const EncodedPacket& packet : refused)
            EXPECT_FALSE(handle.decoder->Decode(&packet)) << type << " size " << packet.size;
        // A refused packet must never reach the callback.
        EXPECT_TRUE(recorder.frames.empty()) << type;
    }
}

// An empty packet would have put libavcodec into its end-of-stream state,
// after which nothing more decodes.
TEST(DecohubFactory, EmptyPacketDoesNotEndAVideoStream)
{
    ScratchDir dir;
    const std::string clip = dir.Path("clip.hevc");
    ASSERT_TRUE(MakeHevcClip(clip, 64, 32, 3, "bframes=0"));
    const std::vector<Bytes> packets = SplitHevcPackets(ReadFile(clip));
    // One packet holding the leading parameter sets, then one packet for each of the three
    // pictures.
    ASSERT_EQ(packets.size(), 4u);

    DecoderHandle handle(CODEC_TYPE_H265);
    // H.265 chroma planes are copied with the rounded-up width.
    FrameRecorder recorder(true);
    recorder.Attach(handle.decoder);
    const uint8_t none = 0;
    const EncodedPacket empty{&none, 0, 0};
    for (const Bytes& packet : packets) {
        // The empty packet comes before every real packet, including the first, so any state it
        // left behind would show up in the following decode.
        EXPECT_FALSE(handle.decoder->Decode(&empty));
        EXPECT_TRUE(handle.Decode(packet));
    }
    // Every real packet still gives its picture.
    EXPECT_EQ(recorder.pictures.size(), 3u);
}

struct CallCounter {
    // user must point to an int, which counts the calls.
    static void Count(const DecodedFrame*, void* user) { ++*static_cast<int*>(user); }
};

TEST(DecohubFactory, CallbackIsOptionalAndASecondOneReplacesTheFirst)
{
    DecoderHandle handle(CODEC_TYPE_VOICE1);
    const Bytes payload(160, 0xD5);
    // The voice decoder accepts the payload even with no callback set.
    EXPECT_TRUE(handle.Decode(payload)); // no callback: decoded and dropped

    int first = 0;
    int second = 0;
    // The first counter receives exactly one call before it is replaced.
    handle.decoder->SetCallback(&CallCounter::Count, &first);
    EXPECT_TRUE(handle.Decode(payload));
    handle.decoder->SetCallback(&CallCounter::Count, &second);
    EXPECT_TRUE(handle.Decode(payload));
    EXPECT_TRUE(handle.Decode(payload));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // A null callback stops delivery while decoding keeps succeeding.
    handle.decoder->SetCallback(nullptr, nullptr);
    EXPECT_TRUE(handle.Decode(payload));
    EXPECT_EQ(second, 2);
}

} // namespace
} // namespace decohub::test
