#pragma once

#include <memory>

#include "Decohub.h"
#include "components/VoiceEngine.h"

namespace decohub {

// 16-bit PCM to one voice frame (the engine's header, then G.711 bytes).
class HiSiAudioEncoder final : public IAudioEncoder {
public:
    explicit HiSiAudioEncoder(CodecType type);
    ~HiSiAudioEncoder();

    bool Encode(const int16_t* samples, int32_t byteCount, uint8_t* output) override;

    CodecType Type() const { return type_; }

private:
    CodecType type_;
    std::unique_ptr<VoiceState> state_;
};

} // namespace decohub
