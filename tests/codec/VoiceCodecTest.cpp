// Voice decoders and encoders through the exports; ffmpeg's pcm_alaw and
// pcm_mulaw decoders are the reference for every code.

#include <gtest/gtest.h>

#include <cstring>

#include "ClipTools.h"
#include "FrameRecorder.h"

namespace decohub::test {
namespace {

struct VoiceCase {
    CodecType type;
    const char* ffmpegFormat;
};

constexpr VoiceCase kVoices[] = {{CODEC_TYPE_VOICE1, "alaw"}, {CODEC_TYPE_VOICE2, "mulaw"}};

Bytes AllCodes()
{
    Bytes codes(256);
    for (int i = 0; i < 256; ++i)
        codes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return codes;
}

std::vector<int16_t> FfmpegDecode(const ScratchDir& dir, const char* format, const Bytes& codes)
{
    const std::string in = dir.Path("codes.raw");
    const std::string out = dir.Path("pcm.raw");
    WriteFile(in, codes);
    if (!RunFfmpeg({"-f", format, "-ar", "8000", "-ac", "1", "-i", in, "-f", "s16le", out}))
        return {};
    const Bytes bytes = ReadFile(out);
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

void PrintTo(const VoiceCase& c, std::ostream* os) { *os << c.ffmpegFormat; }

class VoiceCodec : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceCodec, EveryCodeDecodesAsFfmpegDecodesIt)
{
    const VoiceCase c = GetParam();
    ScratchDir dir;
    const Bytes codes = AllCodes();
    const std::vector<int16_t> want = FfmpegDecode(dir, c.ffmpegFormat, codes);
    ASSERT_EQ(want.size(), 256u);

    DecoderHandle handle(c.type);
    FrameRecorder recorder;
    recorder.Attach(handle.decoder);
    ASSERT_TRUE(handle.Decode(codes));
    ASSERT_EQ(recorder.frames.size(), 1u);
    const DecodedFrame& f = recorder.frames[0];
    EXPECT_EQ(f.kind, 1);
    EXPECT_EQ(f.pcmBytes, 512);
    EXPECT_EQ(f.planeY, nullptr);
    EXPECT_EQ(f.planeU, nullptr);
    EXPECT_EQ(f.planeV, nullptr);
    EXPECT_EQ(f.strideY | f.strideU | f.strideV | f.width | f.height, 0);
    EXPECT_EQ(recorder.pcm[0], want);
}

// The frame header counts 16-bit words, so an odd last byte is not decoded;
// 481 bytes is the largest packet taken.
TEST_P(VoiceCodec, PacketSizesUpTo481AreDecodedAndLargerOnesRefused)
{
    const VoiceCase c = GetParam();
    DecoderHandle handle(c.type);
    FrameRecorder recorder;
    recorder.Attach(handle.decoder);
    const struct {
        size_t bytes;
        bool taken;
        int32_t pcmBytes;
    } cases[] = {{1, true, 0},     {2, true, 4},     {3, true, 4},    {160, true, 320},
                 {480, true, 960}, {481, true, 960}, {482, false, 0}, {960, false, 0}};
    for (const auto& s : cases) {
        recorder.frames.clear();
        Bytes packet(s.bytes);
        for (size_t i = 0; i < packet.size(); ++i)
            packet[i] = static_cast<uint8_t>(i * 37);
        EXPECT_EQ(handle.Decode(packet), s.taken) << s.bytes;
        ASSERT_EQ(recorder.frames.size(), s.taken ? 1u : 0u) << s.bytes;
        if (s.taken) {
            EXPECT_EQ(recorder.frames[0].pcmBytes, s.pcmBytes) << s.bytes;
        }
    }
}

// Decoding a code and encoding the sample gives the code back (mu-law's
// negative zero, 0x7F, comes back as positive zero, 0xFF); the encoder's
// frame carries the engine's header; stripped of it, the decoder takes it.
TEST_P(VoiceCodec, EncodingRoundTripsEveryCode)
{
    const VoiceCase c = GetParam();
    DecoderHandle handle(c.type);
    FrameRecorder recorder;
    recorder.Attach(handle.decoder);
    const Bytes codes = AllCodes();
    ASSERT_TRUE(handle.Decode(codes));
    const std::vector<int16_t> samples = recorder.pcm.at(0);

    IAudioEncoder* encoder = Decohub::CreateAudioEncoder(c.type);
    ASSERT_NE(encoder, nullptr);
    Bytes frame(4 + 256);
    ASSERT_TRUE(encoder->Encode(samples.data(), 512, frame.data()));
    EXPECT_EQ(frame[0], 0x00);
    EXPECT_EQ(frame[1], 0x01);
    EXPECT_EQ(frame[2], 128); // words
    EXPECT_EQ(frame[3], 0x00);
    for (int code = 0; code < 256; ++code) {
        const uint8_t want = (c.type == CODEC_TYPE_VOICE2 && code == 0x7F) ? 0xFF : code;
        EXPECT_EQ(frame[4 + static_cast<size_t>(code)], want) << "code " << code;
    }

    const Bytes payload(frame.begin() + 4, frame.end());
    ASSERT_TRUE(handle.Decode(payload));
    EXPECT_EQ(recorder.pcm.at(1), samples);
    Decohub::ReleaseAudioEncoder(encoder, c.type);
}

// One frame holds at most 960 samples: 964 bytes with the header. A larger
// input is refused and the output left untouched.
TEST_P(VoiceCodec, EncoderOutputNeverOutgrowsOneFrame)
{
    const VoiceCase c = GetParam();
    IAudioEncoder* encoder = Decohub::CreateAudioEncoder(c.type);
    ASSERT_NE(encoder, nullptr);
    std::vector<int16_t> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i * 977);

    const struct {
        int32_t byteCount;
        bool taken;
        size_t written; // header included
    } cases[] = {{0, false, 0}, {-2, false, 0},    {1, true, 4},      {2, true, 4},     {6, true, 6},
                 {8, true, 8},  {1920, true, 964}, {1921, true, 964}, {1922, false, 0}, {4000, false, 0}};
    for (const auto& s : cases) {
        Bytes out(964 + 16, 0xEE); // room for one frame, then a guard
        EXPECT_EQ(encoder->Encode(samples.data(), s.byteCount, out.data()), s.taken) << s.byteCount;
        if (s.taken) {
            const unsigned words = out[2] | (out[3] << 8);
            EXPECT_EQ(4 + 2 * words, s.written) << s.byteCount;
        }
        for (size_t i = s.taken ? s.written : 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "byte " << i << " written for " << s.byteCount;
    }
    EXPECT_FALSE(encoder->Encode(nullptr, 320, Bytes(964).data()));
    Decohub::ReleaseAudioEncoder(encoder, c.type);
}

INSTANTIATE_TEST_SUITE_P(DecohubVoice, VoiceCodec, ::testing::ValuesIn(kVoices),
                         [](const auto& info) { return std::string(info.param.ffmpegFormat); });

} // namespace
} // namespace decohub::test
