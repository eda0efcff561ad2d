#include "HiSiAudioEncoder.h"

#include <new>

#include "HiSiAudioDecoder.h"

namespace decohub {

HiSiAudioEncoder::HiSiAudioEncoder(CodecType type) : type_(type), state_(new (std::nothrow) VoiceState)
{
    if (state_)
        VoiceReset(state_.get(), VoiceCodecFor(type));
}

HiSiAudioEncoder::~HiSiAudioEncoder() = default;

bool HiSiAudioEncoder::Encode(const int16_t* samples, int32_t byteCount, uint8_t* output)
{
    if (!state_ || !samples || byteCount <= 0 || !output)
        return false;
    // The engine refuses more than one frame's worth, so the output never
    // outgrows a frame.
    return VoiceEncodeFrame(state_.get(), samples, output, byteCount / 2) == 0;
}

} // namespace decohub
