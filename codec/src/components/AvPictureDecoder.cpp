#include "AvPictureDecoder.h"

#include <cstring>
#include <new>

namespace decohub {

std::unique_ptr<AvPictureDecoder> AvPictureDecoder::Open(AVCodecID codec, int maxWidth, int maxHeight)
{
    const AVCodec* decoder = avcodec_find_decoder(codec);
    if (!decoder)
        return nullptr;
    std::unique_ptr<AvPictureDecoder> self(new (std::nothrow) AvPictureDecoder);
    if (!self)
        return nullptr;
    self->maxWidth_ = maxWidth;
    self->maxHeight_ = maxHeight;
    self->context_ = avcodec_alloc_context3(decoder);
    self->packet_ = av_packet_alloc();
    self->frame_ = av_frame_alloc();
    if (!self->context_ || !self->packet_ || !self->frame_)
        return nullptr;
    // One thread: frame threading would hold pictures back by a packet or more.
    self->context_->thread_count = 1;
    self->context_->thread_type = 0;
    // Bounds what a hostile header can make libavcodec allocate; the exact
    // limit is checked on each picture (the margin allows for row alignment).
    self->context_->max_pixels = static_cast<int64_t>(maxWidth + 128) * (maxHeight + 64);
    if (avcodec_open2(self->context_, decoder, nullptr) < 0)
        return nullptr;
    return self;
}

AvPictureDecoder::~AvPictureDecoder()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

int AvPictureDecoder::Decode(const uint8_t* data, int size, int64_t pts, const PictureSink& sink)
{
    av_frame_unref(frame_);
    if (!data || size <= 0)
        return AVERROR(EINVAL); // an empty packet would start draining for good
    // libavcodec reads a little past the end of its input: copy into a
    // padded buffer rather than trusting the caller's.
    int result = av_new_packet(packet_, size);
    if (result < 0)
        return result;
    std::memcpy(packet_->data, data, static_cast<size_t>(size));
    packet_->pts = pts;
    result = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    if (result < 0)
        return result;
    // Take every picture the packet completed, so that none is left behind
    // to block the next packet; the first failure is the result.
    int failure = 0;
    for (;;) {
        av_frame_unref(frame_);
        result = avcodec_receive_frame(context_, frame_);
        if (result == AVERROR(EAGAIN))
            break;
        if (result < 0) {
            failure = failure ? failure : result;
            break;
        }
        if (failure)
            continue;
        if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > maxWidth_ || frame_->height > maxHeight_)
            failure = AVERROR_INVALIDDATA;
        else
            failure = sink(*frame_);
    }
    av_frame_unref(frame_);
    return failure;
}

} // namespace decohub
