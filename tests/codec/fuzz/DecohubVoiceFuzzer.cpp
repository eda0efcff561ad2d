// The first byte picks A-law or mu-law; the rest is a voice packet for the
// decoder and, read as samples, input for the encoder, whose output must fit
// one frame (964 bytes).

#include <cstring>
#include <vector>

#include "FuzzSupport.h"

namespace {

void OnFrame(const DecodedFrame* frame, void*)
{
    if (frame->kind != 1 || frame->pcmBytes < 0 || frame->pcmBytes > 1924)
        __builtin_trap();
    decohub::fuzz::TouchFrame(frame, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CodecType type = (data[0] & 1) ? CODEC_TYPE_VOICE2 : CODEC_TYPE_VOICE1;
    ++data;
    --size;

    IDecoder* decoder = Decohub::CreateDecoder(type);
    decoder->SetCallback(OnFrame, nullptr);
    std::vector<uint8_t> copy(data, data + size);
    const EncodedPacket packet{copy.data(), static_cast<int32_t>(size), 0};
    decoder->Decode(&packet);
    Decohub::ReleaseDecoder(decoder, type);

    IAudioEncoder* encoder = Decohub::CreateAudioEncoder(type);
    std::vector<int16_t> samples(size / 2 + 1);
    std::memcpy(samples.data(), data, size / 2 * 2);
    std::vector<uint8_t> frame(964);
    encoder->Encode(samples.data(), static_cast<int32_t>(size / 2 * 2), frame.data());
    Decohub::ReleaseAudioEncoder(encoder, type);
    return 0;
}
