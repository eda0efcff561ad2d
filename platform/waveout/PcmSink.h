#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace waveout {

// Where queued sound ends up. Write blocks until the sink has taken the frames.
class PcmSink {
public:
    virtual ~PcmSink() = default;
    virtual bool Open(unsigned rate, unsigned channels, unsigned bitsPerSample) = 0;
    virtual bool Write(const void* data, size_t frames) = 0;
    // Throws away whatever is still buffered (after a reset).
    virtual void Drop() = 0;
    // A reset has begun: the write in progress, if any, is the last one of
    // the queue the device asks for.
    virtual void Interrupt() {}
};

// ALSA's "default" device.
std::unique_ptr<PcmSink> MakeAlsaSink();

// The sink every newly opened device uses; null restores ALSA.
using PcmSinkFactory = std::function<std::unique_ptr<PcmSink>()>;
void SetPcmSinkFactory(PcmSinkFactory factory);

} // namespace waveout
