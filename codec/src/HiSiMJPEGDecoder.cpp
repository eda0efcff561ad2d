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

    DecodedFrame frame{};
    frame.kind = 0;
    frame.planeY = out.planeY;
    frame.planeU = out.planeU;
    frame.planeV = out.planeV;
    frame.strideY = out.width;
    frame.strideU = out.width / 2;
    frame.strideV = out.width / 2;
    frame.width = out.width;
    frame.height = out.height;
    Deliver(frame);
    return true;
}

}  // namespace decohub
