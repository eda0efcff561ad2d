/*
 * Adapts a CWaveOut to the player interfaces: AudioPlayer owns the device and an AudioControl that
 * keeps only a pointer to it. The window calls succeed without effect, while Play, Pause and the
 * signed Reserved report not implemented.
 */
#pragma once

#include "CWaveOut.h"
#include "ORVAVPlayer.h"

namespace ORVAVPLAY {

// Mute is the device closed; unmute opens it again.
class AudioControl : public IAudioControl {
public:
    explicit AudioControl(CWaveOut* waveOut) : waveOut_(waveOut) {}
    HRESULT Reserved0(int32_t) override { return E_NOTIMPL; }
    HRESULT Reserved1(int32_t) override { return E_NOTIMPL; }
    HRESULT GetMute(int* mute) override;
    HRESULT SetMute(int mute) override;
    HRESULT Reserved4(int32_t) override { return E_NOTIMPL; }
    HRESULT Reserved5(int32_t) override { return E_NOTIMPL; }

private:
    CWaveOut* waveOut_;
};

class AudioPlayer : public IAudioPlayer, public IPlayFrame {
public:
    // waveOut_ is declared before control_, so it is constructed first and its address is valid
    // when the control stores it.
    AudioPlayer() : control_(&waveOut_) {}
    ~AudioPlayer() override { waveOut_.Close(); }

    HRESULT Play() override { return E_NOTIMPL; }
    HRESULT Pause() override { return E_NOTIMPL; }
    HRESULT Stop() override;
    HRESULT AddWindow(HWND) override { return S_OK; }
    HRESULT RemoveWindow(HWND) override { return S_OK; }
    HRESULT ClearWindows() override { return S_OK; }
    HRESULT Reserved(int32_t) override { return E_NOTIMPL; }
    HRESULT GetControl(IMediaControl** control) override;
    HRESULT GetMediaType(int* type) override;
    HRESULT Reserved(uint32_t value) override;

    HRESULT PlayFrame(const MediaFrame* frame) override;

    AudioControl& Control() { return control_; }
    CWaveOut& WaveOut() { return waveOut_; }

private:
    CWaveOut waveOut_;
    // Holds a pointer into waveOut_, so it must not be used after this player is destroyed.
    AudioControl control_;
    uint32_t reserved_ = 0;
};

} // namespace ORVAVPLAY
