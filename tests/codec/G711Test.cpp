// The G.711 tables and the voice engine's frame handling, from inside.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "components/G711.h"
#include "components/VoiceEngine.h"

namespace decohub {
namespace {

struct Law {
    const char* name;
    int16_t (*decode)(uint8_t);
    uint8_t (*encode)(int16_t);
    std::vector<int> halfIntervals; // codes whose interval is cut short
};

void PrintTo(const Law& law, std::ostream* os) { *os << law.name; }

class G711Law : public ::testing::TestWithParam<Law> {};

// G.711 quantises by intervals: the samples that encode to one code form an
// unbroken run, the runs follow the order of the decoded values, and each
// code decodes to the middle of its run. Exceptions: mu-law's two zero codes
// (zero is where its scale starts) and its clipped ends.
TEST_P(G711Law, EachCodeDecodesToTheMiddleOfTheSamplesThatEncodeToIt)
{
    const Law law = GetParam();
    std::map<int, int> lowest;
    std::map<int, int> highest;
    int previousCode = -1;
    int previousValue = INT_MIN;
    for (int s = -32768; s <= 32767; ++s) {
        const int code = law.encode(static_cast<int16_t>(s));
        if (code != previousCode) {
            ASSERT_EQ(lowest.count(code), 0u) << law.name << ": code " << code << " again at " << s;
            const int value = law.decode(static_cast<uint8_t>(code));
            ASSERT_GE(value, previousValue) << law.name << " at " << s;
            lowest[code] = s;
            previousCode = code;
            previousValue = value;
        }
        highest[code] = s;
    }
    EXPECT_EQ(lowest.size(), 256u) << law.name;
    for (const auto& [code, low] : lowest) {
        if (std::find(law.halfIntervals.begin(), law.halfIntervals.end(), code) != law.halfIntervals.end())
            continue;
        const int high = highest[code];
        EXPECT_EQ(law.decode(static_cast<uint8_t>(code)) * 2, low + high + 1)
            << law.name << " code " << code << " encodes " << low << ".." << high;
    }
}

INSTANTIATE_TEST_SUITE_P(DecohubG711, G711Law,
                         ::testing::Values(Law{"alaw", AlawToLinear, LinearToAlaw, {}},
                                           // zero: 0xFF holds 0..3, 0x7F -4..-1
                                           Law{"mulaw", MulawToLinear, LinearToMulaw, {0xFF, 0x7F, 0x00, 0x80}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecohubVoiceEngine, FramesThatAreNotVoiceFramesAreRefused)
{
    VoiceState state;
    ASSERT_EQ(VoiceReset(&state, VOICE_CODEC_ALAW), 0);
    EXPECT_NE(VoiceReset(&state, 3), 0);
    int16_t out[kVoiceMaxSamples];
    int16_t count = -1;
    uint8_t frame[kVoiceMaxFrameBytes] = {0x00, 0x01, 0x02, 0x00, 1, 2, 3, 4};
    EXPECT_EQ(VoiceDecodeFrame(&state, frame, 8, out, &count), 0);
    EXPECT_EQ(count, 4);

    const struct {
        uint8_t header[4];
        size_t frameBytes;
    } refused[] = {
        {{0x01, 0x01, 0x02, 0x00}, 8}, // not the frame marker
        {{0x00, 0x00, 0x02, 0x00}, 8},
        {{0x00, 0x01, 0x03, 0x00}, 8},            // longer than the bytes given
        {{0x00, 0x01, 0xE1, 0x01}, sizeof frame}, // 481 words: more than a frame holds
        {{0x00, 0x01, 0x00, 0x00}, 3},            // no whole header
    };
    for (const auto& r : refused) {
        std::copy(r.header, r.header + 4, frame);
        EXPECT_NE(VoiceDecodeFrame(&state, frame, r.frameBytes, out, &count), 0)
            << int(r.header[2]) << " " << r.frameBytes;
    }
    std::copy(refused[3].header, refused[3].header + 4, frame);
    frame[2] = 0xE0; // 480 words: the largest frame
    EXPECT_EQ(VoiceDecodeFrame(&state, frame, sizeof frame, out, &count), 0);
    EXPECT_EQ(count, 960);
}

} // namespace
} // namespace decohub
