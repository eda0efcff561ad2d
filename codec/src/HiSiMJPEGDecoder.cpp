#include "HiSiMJPEGDecoder.h"

namespace decohub {

bool HiSiMJPEGDecoder::Decode(const EncodedPacket* packet)
{
    if (!HasPayload(packet))
        return false;
    if (!library_) {
        library_ = MjpegLibrary::Create(MjpegConfig{});
        if (!library_)
            return false;
    }
    MjpegOutput out;
    if (library_->DecodeFrame(packet->data, packet->size, packet->timeStamp, &out) != 0)
        return false;

    // Packed planes: rows of width bytes, chroma rows of width / 2.
    Deliver(VideoFrame(out.planeY, out.planeU, out.planeV, out.width, out.width / 2, out.width, out.height));
    return true;
}

} // namespace decohub
