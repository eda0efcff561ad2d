#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "WaveOut.h"

namespace ORVAVPLAY {

class CWaveBase {
public:
    virtual ~CWaveBase() = default;
    // Called for every buffer the device has finished.
    virtual void OnBufferDone(const char* data, uint32_t bytes) = 0;
};

// 8 kHz 16-bit mono PCM to the default output through a ring of 15 buffers of
// 3,200 bytes (200 ms each, at most 3 s queued). The device lock is always
// taken before the accounting lock; the completion takes the accounting lock alone.
class CWaveOut : public CWaveBase {
public:
    static constexpr int kBufferCount = 15;
    static constexpr uint32_t kBufferSize = 3200;

    CWaveOut();
    ~CWaveOut() override;

    bool Open();
    void Close();
    bool Write(const void* data, int bytes);
    void OnBufferDone(const char*, uint32_t) override {}

    bool IsOpen() const { return open_; }
    bool Muted() const { return muted_; }
    void SetMuted(bool muted) { muted_ = muted; }
    int Queued();

private:
    static void OnDeviceMessage(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR);
    void FreeBuffers();

    WAVEFORMATEX format_;
    HWAVEOUT device_ = nullptr;
    std::atomic<bool> muted_{true};
    std::atomic<bool> open_{false};
    std::mutex deviceLock_;
    std::mutex accountLock_;
    WAVEHDR* buffers_[kBufferCount] = {};
    int queued_ = 0;
    int writeIndex_ = 0;
    int readIndex_ = 0;
};

} // namespace ORVAVPLAY
