#include "RtspSession.h"

#include "RtspRelay.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace orvstream {

namespace {

// Longest wait for any one socket operation of a server that went quiet.
constexpr const char* kSocketTimeoutMicros = "5000000";
constexpr int kConnectTimeoutMs = 5000;

} // namespace

RtspSession::RtspSession(AbortCheck abort, void* opaque) : abort_(abort), opaque_(opaque) {}

RtspSession::~RtspSession() { Close(); }

int RtspSession::Open(const std::string& url)
{
    Close();
    context_ = avformat_alloc_context();
    if (!context_)
        return AVERROR(ENOMEM);
    context_->interrupt_callback.callback = abort_;
    context_->interrupt_callback.opaque = opaque_;

    // rtsps is encrypted end to end and is read as it comes.
    std::string target = url, host, port, relayed;
    if (RelayedAddress(url, 0, &relayed, &host, &port)) {
        relay_ = std::make_unique<RtspRelay>();
        if (!relay_->Start(host, port, kConnectTimeoutMs) ||
            !RelayedAddress(url, relay_->Port(), &target, &host, &port)) {
            Close();
            return AVERROR(EAGAIN);
        }
        // The server is reached before libavformat is let in, so that a
        // refusal comes back as one and not as a connection that hung up.
        const int reached = relay_->WaitForServer([this] { return abort_ && abort_(opaque_) != 0; });
        if (reached != 0) {
            Close();
            return reached < 0 ? AVERROR_EXIT : AVERROR(reached);
        }
    }

    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "allowed_media_types", "video", 0);
    av_dict_set(&options, "timeout", kSocketTimeoutMicros, 0);
    // Nothing but RTSP may be reached, whatever the server's answers say.
    av_dict_set(&options, "protocol_whitelist", "rtsp,rtsps,tcp,tls", 0);
    av_dict_set(&options, "format_whitelist", "rtsp", 0);
    const AVInputFormat* rtsp = av_find_input_format("rtsp");
    int err = rtsp ? avformat_open_input(&context_, target.c_str(), rtsp, &options) : AVERROR_DEMUXER_NOT_FOUND;
    av_dict_free(&options);
    if (err < 0) {
        // avformat_open_input frees the context on failure.
        context_ = nullptr;
        err = Failure(err);
        Close();
        return err;
    }

    videoIndex_ = -1;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        AVStream* stream = context_->streams[i];
        const AVCodecID codec = stream->codecpar->codec_id;
        if (videoIndex_ < 0 && (codec == AV_CODEC_ID_HEVC || codec == AV_CODEC_ID_H264))
            videoIndex_ = static_cast<int>(i);
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (videoIndex_ < 0) {
        Close();
        return AVERROR_DECODER_NOT_FOUND;
    }
    return 0;
}

const AVCodecParameters* RtspSession::VideoParameters() const
{
    return context_ && videoIndex_ >= 0 ? context_->streams[videoIndex_]->codecpar : nullptr;
}

int RtspSession::ReadVideoPacket(AVPacket* packet)
{
    if (!context_)
        return AVERROR(EINVAL);
    for (;;) {
        const int err = av_read_frame(context_, packet);
        if (err < 0)
            return Failure(err);
        if (packet->stream_index == videoIndex_)
            return 0;
        av_packet_unref(packet);
    }
}

int RtspSession::Failure(int error) const { return relay_ && relay_->Overflowed() ? AVERROR(EMSGSIZE) : error; }

void RtspSession::Close()
{
    if (context_)
        avformat_close_input(&context_); // its goodbye still goes through the relay
    relay_.reset();
    videoIndex_ = -1;
}

} // namespace orvstream
