/*
 * Wraps one video player and one audio player behind the player interfaces, forwarding window and
 * frame-callback calls to the video side and routing output frames by kind.
 */
#include "AVPlayer.h"

#include <new>

#include "AudioPlayer.h"
#include "VideoPlayer.h"

namespace ORVAVPLAY {

// nothrow allocation means either pointer may be null, so the forwarding methods check before use.
AVPlayer::AVPlayer() : video_(new (std::nothrow) VideoPlayer), audio_(new (std::nothrow) AudioPlayer)
{
    if (audio_)
        audio_->Control().SetMute(0);
}

AVPlayer::~AVPlayer()
{
    if (video_) {
        video_->Stop();
        video_->ClearWindows();
    }
    delete video_;
    delete audio_;
}

HRESULT AVPlayer::AddWindow(HWND window) { return video_ ? video_->AddWindow(window) : E_FAIL; }
HRESULT AVPlayer::RemoveWindow(HWND window) { return video_ ? video_->RemoveWindow(window) : E_FAIL; }
HRESULT AVPlayer::ClearWindows() { return video_ ? video_->ClearWindows() : E_FAIL; }

HRESULT AVPlayer::GetPlayer(int index, IPlayer** player)
{
    if (index != 0 && index != 1)
        return E_INVALIDARG;
    if (!player)
        return E_INVALIDARG;
    *player = index == 0 ? static_cast<IPlayer*>(video_) : static_cast<IPlayer*>(audio_);
    return S_OK;
}

HRESULT AVPlayer::StopVideo()
{
    if (video_)
        video_->Stop();
    ClearWindows();
    return S_OK;
}

void AVPlayer::SetFrameCallback(RgbFrameCallback callback, void* user)
{
    if (video_)
        static_cast<IPlayFrame*>(video_)->SetFrameCallback(callback, user);
}

void AVPlayer::SetFrameCallbackMode(bool on)
{
    if (video_)
        static_cast<IPlayFrame*>(video_)->SetFrameCallbackMode(on);
}

HRESULT AVPlayer::Destroy()
{
    // Nothing may touch the object after this returns.
    delete this;
    return S_OK;
}

HRESULT AVPlayer::Output(const MediaFrame* frame)
{
    if (!frame)
        return E_INVALIDARG;
    // Kind 0 goes to video and kind 1 to audio; any other kind returns E_FAIL.
    IPlayFrame* target = frame->kind == 0   ? static_cast<IPlayFrame*>(video_)
                         : frame->kind == 1 ? static_cast<IPlayFrame*>(audio_)
                                            : nullptr;
    return target ? target->PlayFrame(frame) : E_FAIL;
}

} // namespace ORVAVPLAY
