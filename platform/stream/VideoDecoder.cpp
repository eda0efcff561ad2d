/*
 * Wraps one libavcodec decoder. Open checks the codec and sets the decoder up for low delay; the
 * header's Decode template then drives Send and Receive. The destructor frees what Open allocated,
 * even after a partial failure.
 */
#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace orvstream {

VideoDecoder::~VideoDecoder()
{
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

int VideoDecoder::Open(const AVCodecParameters* parameters)
{
    if (!parameters)
        return AVERROR(EINVAL);
    if (parameters->codec_id != AV_CODEC_ID_H264 && parameters->codec_id != AV_CODEC_ID_HEVC)
        return AVERROR_DECODER_NOT_FOUND;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return AVERROR_DECODER_NOT_FOUND;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (!context_ || !frame_)
        return AVERROR(ENOMEM);
    int err = avcodec_parameters_to_context(context_, parameters);
    if (err < 0)
        return err;
    // Live video: pictures come out as soon as they are complete (slice
    // threads add no delay, frame threads would).
    context_->thread_count = 0;
    // With thread_count 0, libavcodec chooses how many threads to use.
    context_->thread_type = FF_THREAD_SLICE;
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    return avcodec_open2(context_, codec, nullptr);
}

int VideoDecoder::Send(const AVPacket* packet)
{
    return context_ ? avcodec_send_packet(context_, packet) : AVERROR(EINVAL);
}

// Reached only after Send succeeded, so context_ is set. EAGAIN, meaning more input is needed,
// ends Decode's loop.
int VideoDecoder::Receive() { return avcodec_receive_frame(context_, frame_); }

} // namespace orvstream
