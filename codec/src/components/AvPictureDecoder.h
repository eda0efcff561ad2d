#pragma once

// One libavcodec video decoder, run on the caller's thread so that every
// picture comes out of the call that completed it.

#include <cstdint>
#include <functional>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace decohub {

class AvPictureDecoder {
public:
    using PictureSink = std::function<int(const AVFrame&)>;

    // Null when libavcodec lacks the decoder or cannot open it.
    static std::unique_ptr<AvPictureDecoder> Open(AVCodecID codec, int maxWidth, int maxHeight);
    ~AvPictureDecoder();

    AvPictureDecoder(const AvPictureDecoder&) = delete;
    AvPictureDecoder& operator=(const AvPictureDecoder&) = delete;

    // Decodes one packet (size > 0) and hands each picture it completes to
    // sink; the picture is valid only inside sink. Returns 0, a
    // negative AVERROR from libavcodec, AVERROR_INVALIDDATA for a picture
    // over the size limit, or the first non-zero result of sink.
    int Decode(const uint8_t* data, int size, int64_t pts, const PictureSink& sink);

private:
    AvPictureDecoder() = default;

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
};

} // namespace decohub
