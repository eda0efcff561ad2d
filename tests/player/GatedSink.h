/*
 * A sound sink for player tests that keeps what it is given. UseGatedSink installs a factory in
 * which every GatedSink shares one SinkState. The test keeps that state and so sees the bytes,
 * drops and interruptions of every sink the player creates. Open accepts only 8000 Hz, mono,
 * 16-bit. Write waits on the condition variable until open is true, then appends the bytes and
 * wakes any waiters.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "PcmSink.h"

namespace playertest {

// A sound sink that records what it is given and, while closed, holds every
// write (as a device whose buffers do not finish).
struct SinkState {
    std::mutex m;
    std::condition_variable cv;
    bool open = true;
    bool opened = false;
    std::vector<uint8_t> played;
    int drops = 0;
    bool interrupted = false; // a reset has begun
};

class GatedSink : public waveout::PcmSink {
public:
    explicit GatedSink(std::shared_ptr<SinkState> s) : s_(std::move(s)) {}
    bool Open(unsigned rate, unsigned channels, unsigned bits) override
    {
        std::lock_guard<std::mutex> l(s_->m);
        // Any other format fails Open and leaves opened false, so a test can tell whether the
        // player asked for the expected format.
        s_->opened = rate == 8000 && channels == 1 && bits == 16;
        return s_->opened;
    }
    bool Write(const void* data, size_t frames) override
    {
        std::unique_lock<std::mutex> l(s_->m);
        s_->cv.wait(l, [&] { return s_->open; });
        const auto* p = static_cast<const uint8_t*>(data);
        // Each frame is one 16-bit mono sample, so 2 bytes per frame: 800 frames append 1600
        // bytes.
        s_->played.insert(s_->played.end(), p, p + frames * 2);
        // Wakes a test waiting for bytes to arrive, as well as other writers.
        s_->cv.notify_all();
        return true;
    }
    void Drop() override
    {
        std::lock_guard<std::mutex> l(s_->m);
        ++s_->drops;
    }
    void Interrupt() override
    {
        std::lock_guard<std::mutex> l(s_->m);
        s_->interrupted = true;
    }

private:
    std::shared_ptr<SinkState> s_;
};

inline std::shared_ptr<SinkState> UseGatedSink(bool open)
{
    auto s = std::make_shared<SinkState>();
    s->open = open;
    // The lambda captures s by value, so the state outlives the test's handle for as long as the
    // factory is installed.
    waveout::SetPcmSinkFactory([s] { return std::make_unique<GatedSink>(s); });
    return s;
}

} // namespace playertest
