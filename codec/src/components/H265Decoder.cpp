/*
 * Puts an AvPictureDecoder opened for HEVC behind the component's create-and-decode interface,
 * turning each decoded frame into an H265Picture for the caller's sink. Only Create makes an
 * instance. Decode uses the wrapped decoder without a null check, so it relies on Create having
 * succeeded.
 */
#include "H265Decoder.h"

#include <new>

#include "AvPictureDecoder.h"

namespace decohub {

int H265Decoder::Create(std::unique_ptr<H265Decoder>* decoder, const H265InitParams& params)
{
    // Only decoding on the caller's thread (threadType 0) is accepted. The return codes tell bad
    // parameters (-1), allocation failure (-2) and a decoder that would not open (-3) apart.
    if (!decoder || params.maxWidth <= 0 || params.maxHeight <= 0 || params.threadType != 0)
        return -1;
    std::unique_ptr<H265Decoder> made(new (std::nothrow) H265Decoder);
    if (!made)
        return -2;
    made->decoder_ = AvPictureDecoder::Open(AV_CODEC_ID_HEVC, params.maxWidth, params.maxHeight);
    if (!made->decoder_)
        return -3;
    *decoder = std::move(made);
    return 0;
}

H265Decoder::~H265Decoder() = default;

int H265Decoder::Decode(const H265InArgs& in, const PictureSink& sink)
{
    // Any non-zero result from this lambda becomes the result of Decode.
    return decoder_->Decode(in.data, in.size, static_cast<int64_t>(in.timeStamp), [&sink](const AVFrame& frame) {
        // 10-bit and 4:2:2/4:4:4 streams are beyond this component.
        if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
            return AVERROR_PATCHWELCOME;
        // Both chroma planes must share one stride, because H265Picture carries only strideUV.
        if (frame.linesize[1] != frame.linesize[2] || frame.linesize[0] <= 0 || frame.linesize[1] <= 0)
            return AVERROR_BUG;
        H265Picture picture;
        picture.timeStamp = static_cast<uint64_t>(frame.pts);
        picture.width = frame.width;
        picture.height = frame.height;
        picture.strideY = frame.linesize[0];
        picture.strideUV = frame.linesize[1];
        picture.planeY = frame.data[0];
        picture.planeU = frame.data[1];
        picture.planeV = frame.data[2];
        sink(picture);
        return 0;
    });
}

} // namespace decohub
