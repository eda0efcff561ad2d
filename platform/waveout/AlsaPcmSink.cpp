/*
 * Plays 16-bit interleaved PCM through ALSA's "default" playback device behind the PcmSink
 * interface. Open must succeed before Write or Drop are used, and the destructor drains what is
 * still buffered before closing.
 */
#include <alsa/asoundlib.h>

#include "PcmSink.h"

namespace waveout {
namespace {

class AlsaPcmSink : public PcmSink {
public:
    ~AlsaPcmSink() override
    {
        if (pcm_) {
            snd_pcm_drain(pcm_);
            snd_pcm_close(pcm_);
        }
    }

    bool Open(unsigned rate, unsigned channels, unsigned bits) override
    {
        // Only 16-bit samples are taken, matching the signed 16-bit little-endian format set
        // below.
        if (bits != 16 || channels == 0)
            return false;
        if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm_ = nullptr;
            return false;
        }
        // Bytes per interleaved frame, e.g. stereo gives 4; Write advances by this after a partial
        // write.
        frameBytes_ = channels * 2;
        // 200 ms of device latency, resampled by ALSA when the card wants another rate.
        if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1, 200000) <
            0) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        return true;
    }

    bool Write(const void* data, size_t frames) override
    {
        const char* p = static_cast<const char*>(data);
        while (frames > 0) {
            // The blocking writei may take fewer frames than asked, so the loop resumes where it
            // stopped.
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, p, frames);
            if (n < 0) {
                // An underrun between blocks is normal for live sound: recover and go on.
                if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
                    return false;
                continue;
            }
            p += static_cast<size_t>(n) * frameBytes_;
            frames -= static_cast<size_t>(n);
        }
        return true;
    }

    void Drop() override
    {
        // Drop leaves the stream stopped; prepare readies it so the next Write starts it again.
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

private:
    snd_pcm_t* pcm_ = nullptr;
    size_t frameBytes_ = 2;
};

} // namespace

std::unique_ptr<PcmSink> MakeAlsaSink() { return std::make_unique<AlsaPcmSink>(); }

} // namespace waveout
