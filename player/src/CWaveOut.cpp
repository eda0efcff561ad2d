/*
 * Plays PCM through the wave-out API using a fixed ring of buffers, each a header and its data in
 * one allocation. Open allocates and prepares every buffer and opens the device with a static
 * callback; Write copies one chunk into the next ring slot and queues it; the device's done
 * message frees a slot by lowering the queued count. Close resets, unprepares and frees
 * everything, and open_ gates both Write and the completion.
 */
#include "CWaveOut.h"

#include <cstdlib>
#include <cstring>

namespace ORVAVPLAY {

CWaveOut::CWaveOut()
{
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = 1;
    format_.nSamplesPerSec = 8000;
    format_.wBitsPerSample = 16;
    // One channel of 2-byte samples: a 2-byte block and 8000 x 2 = 16,000 bytes a second.
    format_.nBlockAlign = 2;
    format_.nAvgBytesPerSec = 16000;
    format_.cbSize = 18;
}

CWaveOut::~CWaveOut() { Close(); }

void CWaveOut::FreeBuffers()
{
    for (WAVEHDR*& b : buffers_) {
        std::free(b);
        b = nullptr;
    }
}

bool CWaveOut::Open()
{
    // Already open returns true without touching the buffers.
    if (open_)
        return true;
    std::lock_guard<std::mutex> device(deviceLock_);
    {
        std::lock_guard<std::mutex> account(accountLock_);
        queued_ = 0;
        readIndex_ = 0;
    }
    bool ok = true;
    for (int i = 0; i < kBufferCount && ok; ++i) {
        // One allocation: the header, then its data.
        auto* h = static_cast<WAVEHDR*>(std::calloc(1, sizeof(WAVEHDR) + kBufferSize));
        if (!h) {
            ok = false;
            break;
        }
        h->lpData = reinterpret_cast<char*>(h + 1);
        h->dwBufferLength = kBufferSize;
        h->dwUser = static_cast<DWORD_PTR>(i);
        buffers_[i] = h;
    }
    if (ok && !device_) {
        ok = waveOutOpen(&device_, WAVE_MAPPER, &format_, &CWaveOut::OnDeviceMessage, reinterpret_cast<DWORD_PTR>(this),
                         CALLBACK_FUNCTION) == MMSYSERR_NOERROR;
        if (!ok)
            device_ = nullptr;
    }
    for (int i = 0; i < kBufferCount && ok; ++i) {
        // On a prepare failure the buffers already prepared are unprepared, and ok false ends the
        // loop.
        if (waveOutPrepareHeader(device_, buffers_[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            for (int j = 0; j < i; ++j)
                waveOutUnprepareHeader(device_, buffers_[j], sizeof(WAVEHDR));
            ok = false;
        }
    }
    if (ok) {
        open_ = true;
    } else {
        // Any failure closes the device and frees every buffer, leaving the object closed.
        if (device_)
            waveOutClose(device_);
        device_ = nullptr;
        FreeBuffers();
    }
    return open_;
}

void CWaveOut::Close()
{
    if (!open_)
        return;
    open_ = false; // completions that follow do no accounting
    std::lock_guard<std::mutex> device(deviceLock_);
    // The reset hands back every queued buffer so each can be unprepared and freed.
    waveOutReset(device_);
    for (WAVEHDR* b : buffers_)
        waveOutUnprepareHeader(device_, b, sizeof(WAVEHDR));
    waveOutClose(device_);
    device_ = nullptr;
    FreeBuffers();
}

bool CWaveOut::Write(const void* data, int bytes)
{
    // Chunks over one buffer (3,200 bytes) are refused rather than split; while muted nothing is
    // written.
    if (muted_ || !open_ || !data || bytes <= 0 || static_cast<uint32_t>(bytes) > kBufferSize)
        return false;
    std::lock_guard<std::mutex> device(deviceLock_);
    // Checked again under the device lock, since Close may have run between the first check and
    // the lock.
    if (!open_ || !device_)
        return false;
    WAVEHDR* h;
    int index;
    {
        // The check for a free buffer and its reuse belong together.
        std::lock_guard<std::mutex> account(accountLock_);
        // With all 15 slots queued the chunk is dropped, not waited for.
        if (queued_ >= kBufferCount)
            return false;
        index = writeIndex_;
        h = buffers_[index];
        std::memcpy(h->lpData, data, static_cast<size_t>(bytes));
        h->dwBufferLength = static_cast<uint32_t>(bytes);
        // Slot 14 wraps to slot 0.
        writeIndex_ = (writeIndex_ + 1) % kBufferCount;
        ++queued_;
    }
    if (waveOutWrite(device_, h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        // Never queued, so no completion will come for it.
        std::lock_guard<std::mutex> account(accountLock_);
        // Rewinding writeIndex_ gives the slot back for the next write.
        writeIndex_ = index;
        if (queued_ > 0)
            --queued_;
        return false;
    }
    return true;
}

int CWaveOut::Queued()
{
    std::lock_guard<std::mutex> account(accountLock_);
    return queued_;
}

void CWaveOut::OnDeviceMessage(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    if (message != WOM_DONE)
        return;
    auto* self = reinterpret_cast<CWaveOut*>(instance);
    auto* h = reinterpret_cast<WAVEHDR*>(param1);
    // Zero-length buffers and completions arriving after Close are ignored.
    if (!self || !h || h->dwBufferLength == 0 || !self->open_)
        return;
    self->OnBufferDone(h->lpData, h->dwBufferLength);
    std::lock_guard<std::mutex> account(self->accountLock_);
    self->readIndex_ = (self->readIndex_ + 1) % kBufferCount;
    if (self->queued_ > 0)
        --self->queued_;
}

} // namespace ORVAVPLAY
