#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "DecoderBase.h"
#include "components/VoiceEngine.h"

namespace decohub {

// Voice packets (G.711 bytes without the engine's header) to 16-bit PCM.
class HiSiAudioDecoder final : public DecoderBase {
public:
    static constexpr int32_t kMaxPacketBytes = 481;

    explicit HiSiAudioDecoder(CodecType type);

    bool Decode(const EncodedPacket* packet) override;

    CodecType Type() const { return type_; }

private:
    CodecType type_;
    std::unique_ptr<VoiceState> state_;
    std::array<uint8_t, kVoiceMaxFrameBytes> frame_{};
    std::array<int16_t, 962> pcm_{};
};

// Codec number of the voice engine for a voice CodecType (3 or 4).
int VoiceCodecFor(CodecType type);

} // namespace decohub
