#include "HiSiH265VideoDecoder.h"

namespace decohub {

bool HiSiH265VideoDecoder::Decode(const EncodedPacket* packet)
{
    if (!HasPayload(packet))
        return false;
    if (!decoder_ && H265Decoder::Create(&decoder_, H265InitParams{}) != 0)
        return false; // the next packet tries again

    H265InArgs in;
    in.data = packet->data;
    in.size = packet->size;
    in.timeStamp = packet->timeStamp;
    return decoder_->Decode(in, [this](const H265Picture& picture) {
        // 1080p streams are coded 1088 lines high; show the 1080 that matter.
        const int32_t height = picture.height == 1088 ? 1080 : picture.height;
        Deliver(VideoFrame(picture.planeY, picture.planeU, picture.planeV, picture.strideY, picture.strideUV,
                           picture.width, height));
    }) == 0;
}

} // namespace decohub
