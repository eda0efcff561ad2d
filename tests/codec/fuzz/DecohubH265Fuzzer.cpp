// Any bytes, cut at Annex B start codes into one packet per NAL unit the way
// cameras send them, through a fresh H.265 decoder.

#include <cstring>

#include "FuzzSupport.h"

namespace {

void OnFrame(const DecodedFrame* frame, void*) { decohub::fuzz::TouchFrame(frame, (frame->width + 1) / 2); }

bool StartCodeAt(const uint8_t* data, size_t size, size_t i)
{
    return i + 3 <= size && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IDecoder* decoder = Decohub::CreateDecoder(CODEC_TYPE_H265);
    decoder->SetCallback(OnFrame, nullptr);
    size_t begin = 0;
    for (size_t i = 1; i <= size; ++i) {
        if (i == size || StartCodeAt(data, size, i)) {
            // The packet is copied so that reading past its end is caught.
            const size_t length = i - begin;
            uint8_t* copy = new uint8_t[length ? length : 1];
            std::memcpy(copy, data + begin, length);
            const EncodedPacket packet{copy, static_cast<int32_t>(length), static_cast<uint32_t>(begin)};
            decoder->Decode(&packet);
            delete[] copy;
            begin = i;
        }
    }
    Decohub::ReleaseDecoder(decoder, CODEC_TYPE_H265);
    return 0;
}
