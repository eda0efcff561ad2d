#pragma once

#include "ORVAVPlayer.h"

namespace ORVAVPLAY {

class VideoPlayer;
class AudioPlayer;

// What the factory hands out: routes frames by kind to its video or audio
// player (either may be missing after an allocation failure).
class AVPlayer : public IAVPlayer, public IDestroyable, public IOutputStream {
public:
    AVPlayer();
    ~AVPlayer() override;

    HRESULT Play() override { return S_OK; }
    HRESULT Pause() override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT AddWindow(HWND window) override;
    HRESULT RemoveWindow(HWND window) override;
    HRESULT ClearWindows() override;
    HRESULT Reserved(int32_t) override { return S_OK; }
    HRESULT GetPlayer(int index, IPlayer** player) override;
    HRESULT StopVideo() override;
    void SetFrameCallback(RgbFrameCallback callback, void* user) override;
    void SetFrameCallbackMode(bool on) override;

    HRESULT Destroy() override;
    HRESULT Output(const MediaFrame* frame) override;

private:
    VideoPlayer* video_ = nullptr;
    AudioPlayer* audio_ = nullptr;
};

} // namespace ORVAVPLAY
