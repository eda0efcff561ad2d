#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "AdapterRenderer.h"
#include "AutoResetEvent.h"
#include "ORVAVPlayer.h"
#include "PlatformThread.h"

namespace ORVAVPLAY {

// Video: keeps the latest frame per renderer and draws it from a render
// thread of its own into every added window.
class VideoPlayer : public IVideoPlayer, public IPlayFrame, public PlatformThread::Delegate {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    HRESULT Play() override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    HRESULT AddWindow(HWND window) override;
    HRESULT RemoveWindow(HWND window) override;
    HRESULT ClearWindows() override;
    HRESULT Reserved(int32_t value) override;
    HRESULT GetControl(IMediaControl** control) override;
    HRESULT GetMediaType(int* type) override;

    HRESULT Snapshot(const wchar_t* path) override;
    void SetOverlays(const std::vector<OverlayItem>& items) override;

    HRESULT PlayFrame(const MediaFrame* frame) override;
    void SetFrameCallback(RgbFrameCallback callback, void* user) override;
    void SetFrameCallbackMode(bool on) override;

    void Run() override;

    bool DisplayAvailable() const { return displayAvailable_; }
    // For tests: the player lock and the renderer of an adapter (null if none).
    std::mutex& Lock() { return lock_; }
    AdapterRenderer* Renderer(int adapter);

protected:
    // Called by the render thread each time before it waits for a frame.
    virtual void OnRenderIdle() {}

private:
    void DrawFrame();
    void ReleaseAllDevices();

    std::map<int, std::unique_ptr<AdapterRenderer>> renderers_;
    std::map<HWND, int> windows_;
    std::mutex lock_;
    std::unique_ptr<PlatformThread> thread_;
    std::atomic<bool> running_{false};
    std::unique_ptr<AutoResetEvent> frameReady_;
    bool displayAvailable_ = false;
    std::atomic<bool> callbackMode_{false};
};

} // namespace ORVAVPLAY
