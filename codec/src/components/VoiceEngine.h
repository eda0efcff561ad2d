#pragma once

// The voice engine: G.711 frames with the engine's 4-byte frame header.
// A frame is 0x00 0x01, then the payload length in 16-bit words as a
// little-endian 16-bit value, then the payload (one G.711 byte per sample).

#include <cstddef>
#include <cstdint>

namespace decohub {

enum VoiceCodec : uint16_t {
    VOICE_CODEC_ALAW = 1,
    VOICE_CODEC_MULAW = 2,
};

// The 8-byte state block that every engine call works on.
struct VoiceState {
    uint16_t codec;
    uint16_t reserved[3];
};
static_assert(sizeof(VoiceState) == 8, "the engine's state block is 8 bytes");

constexpr size_t kVoiceHeaderBytes = 4;
constexpr size_t kVoiceMaxPayloadBytes = 960; // 480 words
constexpr size_t kVoiceMaxFrameBytes = kVoiceHeaderBytes + kVoiceMaxPayloadBytes;
constexpr int kVoiceMaxSamples = 960;

// 0 on success, non-zero for an unknown codec.
int VoiceReset(VoiceState* state, int codec);

// Decodes one frame of at most frameBytes bytes into out, which must hold
// kVoiceMaxSamples samples; *sampleCount receives the samples written.
// Non-zero when the header is not a voice frame header or does not fit.
int VoiceDecodeFrame(VoiceState* state, const uint8_t* frame, size_t frameBytes, int16_t* out, int16_t* sampleCount);

// Encodes sampleCount samples (an odd last one is dropped: the header counts
// words) into one frame of kVoiceHeaderBytes + the even sample count bytes.
// Non-zero, and nothing written, for more than kVoiceMaxSamples samples.
int VoiceEncodeFrame(VoiceState* state, const int16_t* samples, uint8_t* out, int sampleCount);

} // namespace decohub
