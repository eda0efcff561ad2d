// Any bytes as one MJPEG packet through a fresh decoder.

#include <cstring>

#include "FuzzSupport.h"

namespace {

// width / 2 is the chroma row length that a packed 4:2:0 frame from this decoder holds.
void OnFrame(const DecodedFrame* frame, void*) { decohub::fuzz::TouchFrame(frame, frame->width / 2); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IDecoder* decoder = Decohub::CreateDecoder(CODEC_TYPE_MJPEG);
    decoder->SetCallback(OnFrame, nullptr);
    // An exact-size heap copy lets AddressSanitizer catch reads past the packet. Empty input still
    // gets one byte so the pointer is valid.
    uint8_t* copy = new uint8_t[size ? size : 1];
    std::memcpy(copy, data, size);
    const EncodedPacket packet{copy, static_cast<int32_t>(size), 0};
    decoder->Decode(&packet);
    delete[] copy;
    Decohub::ReleaseDecoder(decoder, CODEC_TYPE_MJPEG);
    return 0;
}
