/*
 * Plays audio frames straight into the wave-out device; mute closes the device and unmute reopens
 * it, and Stop closes it. A null frame, a closed device or a failed write comes back as a failure
 * code.
 */
#include "AudioPlayer.h"

namespace ORVAVPLAY {

HRESULT AudioControl::GetMute(int* mute)
{
    if (!mute)
        return E_INVALIDARG;
    *mute = waveOut_->Muted() ? 1 : 0;
    return S_OK;
}

HRESULT AudioControl::SetMute(int mute)
{
    waveOut_->SetMuted(mute != 0);
    // The muted flag is set before the close so concurrent writes are already refused while the
    // device shuts.
    if (mute != 0)
        waveOut_->Close();
    else
        waveOut_->Open();
    return S_OK;
}

HRESULT AudioPlayer::Stop()
{
    waveOut_.Close();
    return S_OK;
}

HRESULT AudioPlayer::GetControl(IMediaControl** control)
{
    if (!control)
        return E_INVALIDARG;
    *control = &control_;
    return S_OK;
}

HRESULT AudioPlayer::GetMediaType(int* type)
{
    if (!type)
        return E_INVALIDARG;
    *type = 1;
    return S_OK;
}

HRESULT AudioPlayer::Reserved(uint32_t value)
{
    reserved_ = value;
    return S_OK;
}

HRESULT AudioPlayer::PlayFrame(const MediaFrame* frame)
{
    if (!frame)
        return E_INVALIDARG;
    if (!waveOut_.IsOpen())
        return E_FAIL;
    return waveOut_.Write(frame->pcmData, frame->pcmBytes) ? S_OK : E_FAIL;
}

} // namespace ORVAVPLAY
