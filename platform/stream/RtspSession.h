#pragma once

#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVCodecParameters;

namespace orvstream {

// The receiving side of one stream: libavformat's RTSP client over TCP,
// limited to the RTSP protocols, video only.
class RtspSession {
public:
    // Checked often inside every blocking libavformat call; non-zero makes
    // that call give up at once.
    using AbortCheck = int (*)(void* opaque);

    RtspSession(AbortCheck abort, void* opaque);
    ~RtspSession();
    RtspSession(const RtspSession&) = delete;
    RtspSession& operator=(const RtspSession&) = delete;

    // Connects and sets up the first H.264 or H.265 video stream. Returns 0 or
    // a negative AVERROR code (AVERROR_DECODER_NOT_FOUND: no such stream).
    int Open(const std::string& url);
    const AVCodecParameters* VideoParameters() const;
    // Next packet of the video stream (others are skipped); AVERROR code on
    // the end of the stream or an error.
    int ReadVideoPacket(AVPacket* packet);
    // Says goodbye to the server (TEARDOWN) and frees everything.
    void Close();

private:
    AbortCheck abort_;
    void* opaque_;
    AVFormatContext* context_ = nullptr;
    int videoIndex_ = -1;
};

} // namespace orvstream
