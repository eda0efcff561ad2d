#include "OrvStream.h"

#include <chrono>
#include <system_error>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/error.h>
}

#include "LogFilter.h"
#include "RtspSession.h"
#include "VideoDecoder.h"
#include "XcbWindowPainter.h"

namespace orvstream {

namespace {

// Time a stopping stream gives the server to take its TEARDOWN.
constexpr std::chrono::milliseconds kCloseGrace{500};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

} // namespace

OrvStream::OrvStream() { InitFfmpegOnce(); }

OrvStream::~OrvStream() { Stop(); }

int OrvStream::Open(std::string address, std::string userName, std::string password)
{
    std::lock_guard<std::mutex> lock(control_);
    if (running_)
        return ORV_STREAM_E_BUSY;
    StreamAddress built;
    const AddressError error = BuildStreamAddress(address, userName, password, &built);
    // A refused address also forgets the one before: Play must not show an
    // older camera.
    opened_ = error == AddressError::None;
    address_ = opened_ ? std::move(built) : StreamAddress{};
    if (!opened_) {
        LogWarning("stream: address refused: %s\n", AddressErrorText(error));
        return ORV_STREAM_E_ADDRESS;
    }
    return ORV_STREAM_OK;
}

int OrvStream::Play()
{
    std::lock_guard<std::mutex> lock(control_);
    if (!opened_)
        return ORV_STREAM_E_NOT_OPEN;
    if (running_)
        return ORV_STREAM_OK;
    // The thread of an earlier Play may have ended on its own (server gone).
    if (worker_.joinable())
        worker_.join();

    stopRequested_ = false;
    closeDeadline_ = 0;
    {
        std::lock_guard<std::mutex> statsLock(statsLock_);
        stats_ = StreamStats{};
        stats_.state = StreamState::Connecting;
    }
    running_ = true;
    try {
        worker_ = std::thread([this, address = address_] { Run(address); });
    } catch (const std::system_error&) {
        running_ = false;
        Finish(StreamState::Failed, AVERROR(EAGAIN));
        return ORV_STREAM_E_FAIL;
    }
    return ORV_STREAM_OK;
}

int OrvStream::Stop()
{
    std::lock_guard<std::mutex> lock(control_);
    stopRequested_ = true;
    if (worker_.joinable())
        worker_.join();
    return ORV_STREAM_OK;
}

int OrvStream::SetPlayWindow(OrvWindowHandle window)
{
    window_ = window;
    return ORV_STREAM_OK;
}

StreamStats OrvStream::Stats() const
{
    std::lock_guard<std::mutex> lock(statsLock_);
    return stats_;
}

int OrvStream::ShouldAbort(void* self)
{
    auto* stream = static_cast<OrvStream*>(self);
    const int64_t deadline = stream->closeDeadline_;
    if (deadline != 0)
        return NowNs() > deadline;
    return stream->stopRequested_;
}

void OrvStream::Finish(StreamState state, int error)
{
    std::lock_guard<std::mutex> lock(statsLock_);
    stats_.state = state;
    stats_.lastError = error;
}

void OrvStream::Run(const StreamAddress& address)
{
    RtspSession session(&OrvStream::ShouldAbort, this);
    VideoDecoder decoder;
    int error = session.Open(address.url);
    if (error == 0)
        error = decoder.Open(session.VideoParameters());
    if (error < 0) {
        if (!stopRequested_)
            LogWarning("stream: cannot play %s: %s\n", address.redacted.c_str(), ErrorText(error).c_str());
        session.Close();
        // A Stop while connecting is no failure of the stream.
        if (stopRequested_)
            Finish(StreamState::Ended, 0);
        else
            Finish(StreamState::Failed, error);
        running_ = false;
        return;
    }
    Finish(StreamState::Playing, 0);

    XcbWindowPainter painter;
    AVPacket* packet = av_packet_alloc();
    error = packet ? 0 : AVERROR(ENOMEM);
    while (error == 0 && !stopRequested_) {
        error = session.ReadVideoPacket(packet);
        if (error == AVERROR(EAGAIN)) {
            error = 0;
            continue;
        }
        if (error < 0)
            break;
        decoder.Decode(packet, [&](const AVFrame* picture) {
            const OrvWindowHandle window = window_;
            const bool drawn = window != 0 && painter.Draw(static_cast<uint32_t>(window), picture);
            std::lock_guard<std::mutex> lock(statsLock_);
            ++stats_.picturesDecoded;
            if (drawn)
                ++stats_.picturesDrawn;
        });
        av_packet_unref(packet);
    }
    av_packet_free(&packet);

    closeDeadline_ = NowNs() + std::chrono::nanoseconds(kCloseGrace).count();
    session.Close();
    if (stopRequested_) {
        Finish(StreamState::Ended, 0);
    } else {
        LogWarning("stream: %s ended: %s\n", address.redacted.c_str(), ErrorText(error).c_str());
        Finish(error == AVERROR_EOF ? StreamState::Ended : StreamState::Failed, error);
    }
    running_ = false;
}

} // namespace orvstream
