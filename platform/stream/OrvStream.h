#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "IOrvStream.h"
#include "StreamAddress.h"

namespace orvstream {

enum class StreamState { Idle, Connecting, Playing, Ended, Failed };

// What a stream has done so far (for diagnostics and tests).
struct StreamStats {
    StreamState state = StreamState::Idle;
    int lastError = 0; // AVERROR code of the last failure, 0 when none
    uint64_t picturesDecoded = 0;
    uint64_t picturesDrawn = 0;
};

class OrvStream final : public IOrvStream {
public:
    OrvStream();
    ~OrvStream();
    OrvStream(const OrvStream&) = delete;
    OrvStream& operator=(const OrvStream&) = delete;

    int Open(std::string address, std::string userName, std::string password) override;
    int Play() override;
    int Stop() override;
    int SetPlayWindow(OrvWindowHandle window) override;

    StreamStats Stats() const;

private:
    void Run(const StreamAddress& address);
    void Finish(StreamState state, int error);
    static int ShouldAbort(void* self);

    std::mutex control_; // Open, Play and Stop
    bool opened_ = false;
    StreamAddress address_;
    std::thread worker_;

    std::atomic<OrvWindowHandle> window_{0};
    std::atomic<bool> stopRequested_{false};
    // Once stopping, the goodbye to the server gets until this steady-clock
    // time (ns); 0 while not closing.
    std::atomic<int64_t> closeDeadline_{0};
    std::atomic<bool> running_{false};

    mutable std::mutex statsLock_;
    StreamStats stats_;
};

} // namespace orvstream
