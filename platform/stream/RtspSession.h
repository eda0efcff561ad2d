#pragma once

#include <memory>
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVCodecParameters;

namespace orvstream {

class RtspRelay;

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
    // a negative AVERROR code (AVERROR_DECODER_NOT_FOUND: no such stream,
    // AVERROR(EMSGSIZE): the server sent a message over kMaxRtspMessageBytes).
    // Plain rtsp goes through an RtspRelay, which holds every message of the
    // server to that bound, while setting up and while playing; a server it
    // cannot reach fails the call with the code libavformat gives for that
    // (AVERROR(ECONNREFUSED), AVERROR(ETIMEDOUT), ...).
    int Open(const std::string& url);
    const AVCodecParameters* VideoParameters() const;
    // Next packet of the video stream (others are skipped); AVERROR code on
    // the end of the stream or an error (AVERROR(EMSGSIZE) as for Open).
    int ReadVideoPacket(AVPacket* packet);
    // Says goodbye to the server (TEARDOWN) and frees everything.
    void Close();

private:
    int Failure(int error) const;

    AbortCheck abort_;
    void* opaque_;
    AVFormatContext* context_ = nullptr;
    int videoIndex_ = -1;
    std::unique_ptr<RtspRelay> relay_;
};

} // namespace orvstream
