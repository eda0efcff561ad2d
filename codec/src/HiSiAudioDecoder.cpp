/*
 * Decodes one voice packet per call. It copies the payload behind a header written into the first
 * four bytes of a fixed frame buffer. The codec state chosen at construction then decodes it, and
 * the 16-bit samples go to the callback.
 */
#include "HiSiAudioDecoder.h"

#include <cstring>
#include <new>

namespace decohub {

int VoiceCodecFor(CodecType type) { return type == CODEC_TYPE_VOICE1 ? VOICE_CODEC_ALAW : VOICE_CODEC_MULAW; }

// If allocating the state fails, state_ stays null and every Decode call returns false.
HiSiAudioDecoder::HiSiAudioDecoder(CodecType type) : type_(type), state_(new (std::nothrow) VoiceState)
{
    if (state_)
        VoiceReset(state_.get(), VoiceCodecFor(type));
}

bool HiSiAudioDecoder::Decode(const EncodedPacket* packet)
{
    if (!state_ || !HasPayload(packet) || packet->size > kMaxPacketBytes)
        return false;
    const size_t size = static_cast<size_t>(packet->size);
    frame_.fill(0);
    frame_[0] = 0x00;
    frame_[1] = 0x01;
    // For example, a 320-byte packet gives 160 words, and an odd size rounds down.
    frame_[2] = static_cast<uint8_t>(size / 2); // payload length in 16-bit words
    frame_[3] = 0x00;
    std::memcpy(frame_.data() + kVoiceHeaderBytes, packet->data, size);

    pcm_.fill(0);
    int16_t samples = 0;
    if (VoiceDecodeFrame(state_.get(), frame_.data(), frame_.size(), pcm_.data(), &samples) != 0)
        return false;

    DecodedFrame frame{};
    frame.kind = 1;
    frame.pcmData = pcm_.data();
    // Each sample is two bytes, so 160 samples become 320 bytes.
    frame.pcmBytes = samples * 2;
    Deliver(frame);
    return true;
}

} // namespace decohub
