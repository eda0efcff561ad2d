/*
 * Converts between 16-bit linear samples and G.711 A-law or mu-law frames. The state block only
 * records which of the two laws to use, and VoiceReset must set it first. Decode and encode both
 * refuse a state whose law is unknown, so a zeroed block fails with -1.
 */
#include "VoiceEngine.h"

#include "G711.h"

namespace decohub {

namespace {

bool KnownCodec(int codec) { return codec == VOICE_CODEC_ALAW || codec == VOICE_CODEC_MULAW; }

} // namespace

int VoiceReset(VoiceState* state, int codec)
{
    if (!state || !KnownCodec(codec))
        return -1;
    *state = VoiceState{static_cast<uint16_t>(codec), {0, 0, 0}};
    return 0;
}

int VoiceDecodeFrame(VoiceState* state, const uint8_t* frame, size_t frameBytes, int16_t* out, int16_t* sampleCount)
{
    if (!state || !KnownCodec(state->codec) || !frame || !out || !sampleCount)
        return -1;
    if (frameBytes < kVoiceHeaderBytes || frame[0] != 0x00 || frame[1] != 0x01)
        return -2;
    // The header counts 16-bit words, low byte first, and each word is two one-byte samples: bytes
    // 0xE0 0x01 give 480 words, so 960 payload bytes.
    const size_t payload = 2u * (frame[2] | (size_t{frame[3]} << 8));
    // frameBytes is already known to be at least the header, so this subtraction cannot wrap. A
    // payload larger than what follows the header, or larger than 960 bytes, is refused.
    if (payload > kVoiceMaxPayloadBytes || payload > frameBytes - kVoiceHeaderBytes)
        return -3;
    const uint8_t* codes = frame + kVoiceHeaderBytes;
    if (state->codec == VOICE_CODEC_ALAW) {
        for (size_t i = 0; i < payload; ++i)
            out[i] = AlawToLinear(codes[i]);
    } else {
        for (size_t i = 0; i < payload; ++i)
            out[i] = MulawToLinear(codes[i]);
    }
    *sampleCount = static_cast<int16_t>(payload);
    return 0;
}

int VoiceEncodeFrame(VoiceState* state, const int16_t* samples, uint8_t* out, int sampleCount)
{
    if (!state || !KnownCodec(state->codec) || !samples || !out || sampleCount < 0 || sampleCount > kVoiceMaxSamples)
        return -1;
    // Seven samples give 3 words: header bytes 0x03 0x00 and six codes, with the seventh sample
    // left out.
    const unsigned words = static_cast<unsigned>(sampleCount) / 2;
    out[0] = 0x00;
    out[1] = 0x01;
    out[2] = static_cast<uint8_t>(words & 0xFFu);
    out[3] = static_cast<uint8_t>(words >> 8);
    uint8_t* codes = out + kVoiceHeaderBytes;
    const unsigned count = 2 * words;
    if (state->codec == VOICE_CODEC_ALAW) {
        for (unsigned i = 0; i < count; ++i)
            codes[i] = LinearToAlaw(samples[i]);
    } else {
        for (unsigned i = 0; i < count; ++i)
            codes[i] = LinearToMulaw(samples[i]);
    }
    return 0;
}

} // namespace decohub
