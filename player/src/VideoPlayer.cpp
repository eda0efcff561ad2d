/*
 * Drives video display: callers add windows and push frames, and a render thread draws the latest
 * frame into those windows. Windows are grouped by the display adapter they are on, with one
 * AdapterRenderer per adapter created on the first AddWindow; windows_ records each window's
 * adapter so that moves can be detected. lock_ guards renderers_ and windows_ between API calls
 * and the render thread, while frameReady_ wakes the thread after each pushed frame. Play starts
 * the thread, and PlayFrame calls Play itself.
 */
#include "VideoPlayer.h"

#include "AdapterMap.h"
#include "WideText.h"

namespace ORVAVPLAY {

VideoPlayer::VideoPlayer()
{
    // One look at the display decides for the player's whole life.
    if (auto backend = AdapterMap::NewBackend()) {
        softrender::SoftRenderSystem probe(std::move(backend));
        // Without an adapter that reports a texture size, AddWindow, RemoveWindow, Snapshot and
        // PlayFrame return S_NOT_AVAILABLE.
        displayAvailable_ = probe.AdapterCount() > 0 && probe.Caps(0).maxTextureWidth > 0;
    }
}

VideoPlayer::~VideoPlayer()
{
    if (displayAvailable_)
        Stop();
}

HRESULT VideoPlayer::Play()
{
    if (thread_)
        return S_OK;
    running_ = true;
    // The event must exist before the thread starts because Run waits on it at once.
    if (!frameReady_)
        frameReady_ = std::make_unique<AutoResetEvent>();
    thread_ = PlatformThread::Create(this);
    if (!thread_) {
        running_ = false;
        frameReady_.reset();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT VideoPlayer::Pause() { return E_NOTIMPL; }

HRESULT VideoPlayer::Stop()
{
    if (thread_) {
        // Clearing running_ before setting the event lets Run wake, see the flag and leave. The
        // event is freed only after Join, because the thread still uses it until then.
        running_ = false;
        frameReady_->Set();
        thread_->Join();
        thread_.reset();
        frameReady_.reset();
    }
    std::lock_guard<std::mutex> lock(lock_);
    renderers_.clear(); // each renderer releases its device as it goes
    return S_OK;
}

HRESULT VideoPlayer::AddWindow(HWND window)
{
    if (!displayAvailable_)
        return S_NOT_AVAILABLE;
    AdapterMap& map = AdapterMap::Instance();
    map.Ensure();
    std::lock_guard<std::mutex> lock(lock_);
    const int adapter = map.AdapterOfWindow(window);
    auto known = windows_.find(window);
    if (known != windows_.end() && known->second != adapter) {
        // Added again from another monitor: it lives in one renderer only.
        auto old = renderers_.find(known->second);
        if (old != renderers_.end())
            old->second->RemoveWindow(window);
    }
    windows_[window] = adapter;
    softrender::SoftRenderSystem* system = map.System();
    // Renderers are made once, keyed 0 to AdapterCount()-1. A window whose adapter has no renderer
    // is still recorded, but no renderer draws it.
    if (renderers_.empty() && system) {
        for (int i = 0; i < system->AdapterCount(); ++i)
            renderers_[i] = std::make_unique<AdapterRenderer>(i);
    }
    auto it = renderers_.find(adapter);
    if (it != renderers_.end())
        it->second->AddWindow(window);
    return S_OK;
}

HRESULT VideoPlayer::RemoveWindow(HWND window)
{
    if (!displayAvailable_)
        return S_NOT_AVAILABLE;
    std::lock_guard<std::mutex> lock(lock_);
    auto known = windows_.find(window);
    if (known == windows_.end())
        return S_NOT_AVAILABLE;
    auto it = renderers_.find(known->second);
    if (it != renderers_.end())
        it->second->RemoveWindow(window);
    windows_.erase(known);
    return S_OK;
}

HRESULT VideoPlayer::ClearWindows()
{
    std::lock_guard<std::mutex> lock(lock_);
    // The renderers are kept, only emptied and released, so later AddWindow calls reuse them.
    for (auto& r : renderers_) {
        r.second->ClearWindowList();
        r.second->Release();
    }
    windows_.clear();
    return S_OK;
}

HRESULT VideoPlayer::Reserved(int32_t) { return S_OK; }

HRESULT VideoPlayer::GetControl(IMediaControl**) { return E_FAIL; }

HRESULT VideoPlayer::GetMediaType(int* type)
{
    if (!type)
        return E_INVALIDARG;
    *type = 0;
    return S_OK;
}

HRESULT VideoPlayer::Snapshot(const wchar_t* path)
{
    if (!displayAvailable_)
        return S_NOT_AVAILABLE;
    std::string file;
    if (!WidePathToUtf8(path, &file))
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(lock_);
    // Only the first renderer with windows, in adapter order, takes the snapshot; if no renderer
    // has windows, the call succeeds without taking one.
    for (auto& r : renderers_)
        if (r.second->HasWindows())
            return r.second->Snapshot(file);
    return S_OK;
}

void VideoPlayer::SetOverlays(const std::vector<OverlayItem>& items)
{
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& r : renderers_)
        r.second->SetOverlays(items);
}

HRESULT VideoPlayer::PlayFrame(const MediaFrame* frame)
{
    if (!displayAvailable_)
        return S_NOT_AVAILABLE;
    if (!frame)
        return E_INVALIDARG;
    // A frame with a zero luma stride is accepted and ignored.
    if (frame->strideY == 0)
        return S_OK;
    const bool copyable = IsCopyableVideoFrame(*frame);
    // Kind 0 frames must be copyable. Frames of other kinds that are not copyable still wake the
    // render thread, but each renderer's frame stays as it was.
    if (frame->kind == 0 && !copyable)
        return E_INVALIDARG;
    {
        std::lock_guard<std::mutex> lock(lock_);
        AdapterMap& map = AdapterMap::Instance();
        // A window dragged to another monitor follows it with this frame.
        for (auto& w : windows_) {
            const int adapter = map.AdapterOfWindow(w.first);
            if (adapter == w.second)
                continue;
            auto from = renderers_.find(w.second), to = renderers_.find(adapter);
            if (from != renderers_.end())
                from->second->RemoveWindow(w.first);
            if (to != renderers_.end())
                to->second->AddWindow(w.first);
            w.second = adapter;
        }
        if (copyable) {
            // Only renderers that have windows receive the frame.
            for (auto& r : renderers_)
                if (r.second->HasWindows())
                    r.second->Frame().Assign(*frame);
        }
    }
    // Starts the render thread on the first frame; a no-op afterwards.
    Play();
    // frameReady_ is null when the thread could not be started.
    if (frameReady_)
        frameReady_->Set();
    return S_OK;
}

void VideoPlayer::SetFrameCallback(RgbFrameCallback callback, void* user)
{
    // Under the lock, so the render thread never sees a callback with another's user value.
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& r : renderers_)
        r.second->SetCallback(callback, user);
}

void VideoPlayer::SetFrameCallbackMode(bool on) { callbackMode_ = on; }

// This method does not lock, so callers must take Lock() first.
AdapterRenderer* VideoPlayer::Renderer(int adapter)
{
    auto it = renderers_.find(adapter);
    return it == renderers_.end() ? nullptr : it->second.get();
}

void VideoPlayer::DrawFrame()
{
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& entry : renderers_) {
        AdapterRenderer& r = *entry.second;
        if (!r.HasWindows())
            continue;
        // Callback mode bypasses device rendering entirely. Otherwise, a ready device that fits
        // the frame draws directly, and every other case first creates a device, for example after
        // a size change.
        if (callbackMode_) {
            r.DeliverRgb();
        } else if (r.Ready() && r.FrameFitsDevice()) {
            r.RenderAndPresent();
        } else if (r.CreateDevice() != softrender::kOk) {
            r.Release(); // tried again with the next frame
        } else {
            r.RenderAndPresent();
        }
    }
}

void VideoPlayer::ReleaseAllDevices()
{
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& r : renderers_)
        r.second->Release();
}

void VideoPlayer::Run()
{
    while (running_) {
        OnRenderIdle();
        frameReady_->Wait();
        if (!running_)
            break;
        DrawFrame();
    }
    // Devices are released on the render thread once the loop ends.
    ReleaseAllDevices();
}

} // namespace ORVAVPLAY
