/*
 * Implements the wave-out calls over a PcmSink, with one playback thread per open device.
 * waveOutWrite appends a header to the device queue under its mutex and wakes the thread. Run
 * plays the front buffer in chunks with the lock released, then pops it and reports WOM_DONE.
 * waveOutReset raises cut, waits until the thread is out of the sink, and hands back every queued
 * header. waveOutClose refuses while buffers are queued, then stops and joins the thread.
 */
#include "WaveOut.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "PcmSink.h"

namespace waveout {
namespace {
std::mutex g_factoryMutex;
PcmSinkFactory g_factory;

std::unique_ptr<PcmSink> NewSink()
{
    // The factory is called with the lock held, so SetPcmSinkFactory cannot replace it during the
    // call.
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return g_factory ? g_factory() : MakeAlsaSink();
}
} // namespace

void SetPcmSinkFactory(PcmSinkFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

} // namespace waveout

struct WaveOutDevice {
    std::unique_ptr<waveout::PcmSink> sink;
    WaveOutProc callback = nullptr;
    DWORD_PTR instance = 0;
    unsigned frameBytes = 2;
    size_t chunkFrames = 400; // a reset waits at most this long (50 ms at 8 kHz)

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<WAVEHDR*> queue; // front is the buffer being played
    bool playing = false;       // the thread is inside the sink with the front buffer
    bool cut = false;           // a reset asks the thread to leave the front buffer
    bool quit = false;
    std::thread thread;

    // Every caller releases the mutex first, so the callback may call back into this device.
    void Notify(UINT message, WAVEHDR* header)
    {
        if (callback)
            callback(this, message, instance, reinterpret_cast<DWORD_PTR>(header), 0);
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // While cut is set the thread does not start a buffer that the reset is about to take
            // back.
            wake.wait(lock, [&] { return quit || (!queue.empty() && !cut); });
            if (quit)
                return;
            WAVEHDR* h = queue.front();
            playing = true;
            // A trailing partial frame is not played: with 4-byte frames, 1002 bytes give 250
            // frames.
            size_t frames = h->dwBufferLength / frameBytes, done = 0;
            while (done < frames && !cut && !quit) {
                // With chunkFrames at 50 ms, cut and quit are looked at roughly every 50 ms of
                // sound.
                size_t n = std::min(chunkFrames, frames - done);
                // Unlocked so that waveOutWrite and waveOutReset can run while the sink blocks.
                lock.unlock();
                bool ok = sink->Write(h->lpData + done * frameBytes, n);
                lock.lock();
                // A failed write ends the buffer early, but it is still popped and reported as
                // done.
                if (!ok)
                    break;
                done += n;
            }
            playing = false;
            idle.notify_all();
            if (cut || quit)
                continue; // the reset hands the buffer back
            queue.pop_front();
            h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
            lock.unlock();
            Notify(WOM_DONE, h);
            lock.lock();
        }
    }
};

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* f, WaveOutProc callback, DWORD_PTR instance,
                     unsigned flags)
{
    if (!device || !f)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    // Only device 0 or WAVE_MAPPER exists.
    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if ((flags & CALLBACK_FUNCTION) && !callback)
        return MMSYSERR_INVALPARAM;
    // nBlockAlign becomes frameBytes, so it must be channels × 2, e.g. 4 for stereo.
    if (f->wFormatTag != WAVE_FORMAT_PCM || f->wBitsPerSample != 16 || f->nChannels == 0 || f->nSamplesPerSec == 0 ||
        f->nBlockAlign != f->nChannels * 2)
        return WAVERR_BADFORMAT;
    auto dev = std::make_unique<WaveOutDevice>();
    dev->sink = waveout::NewSink();
    // On failure dev frees the device and its sink, and *device stays null.
    if (!dev->sink || !dev->sink->Open(f->nSamplesPerSec, f->nChannels, f->wBitsPerSample))
        return MMSYSERR_NODRIVER;
    dev->callback = (flags & CALLBACK_FUNCTION) ? callback : nullptr;
    dev->instance = instance;
    dev->frameBytes = f->nBlockAlign;
    // 50 ms of frames: 8000 Hz gives 400 and 44100 Hz gives 2205; the floor of 1 covers rates
    // below 20 Hz.
    dev->chunkFrames = std::max<size_t>(1, f->nSamplesPerSec / 20);
    WaveOutDevice* d = dev.get();
    try {
        d->thread = std::thread([d] { d->Run(); });
    } catch (...) {
        // No thread was started, so dev can free the device here.
        return MMSYSERR_ERROR;
    }
    *device = dev.release();
    // Sent after *device is set, so the callback sees the same handle the caller gets.
    d->Notify(WOM_OPEN, nullptr);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* h, UINT size)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR) || !h->lpData)
        return MMSYSERR_INVALPARAM;
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* h, UINT size)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    // A queued header may not be unprepared until it is handed back.
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* h, UINT size)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (!(h->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    // INQUEUE is tested under the mutex because the thread and reset clear it under the same
    // mutex.
    std::lock_guard<std::mutex> lock(device->mutex);
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    h->lpNext = nullptr;
    // The queue holds the caller's header, so it and its data must stay alive until WOM_DONE.
    device->queue.push_back(h);
    device->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::deque<WAVEHDR*> returned;
    {
        std::unique_lock<std::mutex> lock(device->mutex);
        // cut stops the chunk loop at the next chunk boundary and keeps Run from taking a new
        // buffer.
        device->cut = true;
        // Runs with the device mutex held, while the thread may still be blocked inside Write.
        device->sink->Interrupt();
        // The wait releases the mutex so the thread can relock it after its Write returns.
        device->idle.wait(lock, [&] { return !device->playing; });
        // The front buffer is taken too, because the thread leaves it queued when cut is set.
        returned.swap(device->queue);
        // Done only after the thread is out of the sink, so no Write runs at the same time.
        device->sink->Drop();
        // With the queue empty, clearing cut lets the thread wait for the next waveOutWrite.
        device->cut = false;
        device->wake.notify_all();
        for (WAVEHDR* h : returned)
            h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    // Handed back in queue order, outside the lock.
    for (WAVEHDR* h : returned)
        device->Notify(WOM_DONE, h);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        if (!device->queue.empty())
            return WAVERR_STILLPLAYING;
        device->quit = true;
        device->wake.notify_all();
    }
    // Joined after the lock is released, since the thread needs the mutex to see quit.
    device->thread.join();
    device->Notify(WOM_CLOSE, nullptr);
    delete device;
    return MMSYSERR_NOERROR;
}
