#pragma once

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

namespace orvstream {

// libavcodec's H.264 or H.265 decoder for one stream.
class VideoDecoder {
public:
    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // 0 or a negative AVERROR code; any codec but H.264 and H.265 is refused.
    int Open(const AVCodecParameters* parameters);

    // Feeds one packet and calls onPicture for every picture it completes.
    // A damaged packet is skipped (live streams recover at the next key frame).
    template <typename F>
    void Decode(const AVPacket* packet, F&& onPicture)
    {
        if (Send(packet) < 0)
            return;
        while (Receive() == 0)
            onPicture(static_cast<const AVFrame*>(frame_));
    }

private:
    int Send(const AVPacket* packet);
    int Receive();

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
};

} // namespace orvstream
