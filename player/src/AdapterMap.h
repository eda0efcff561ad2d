#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "ORVAVPlayer.h"
#include "SoftRender.h"

namespace ORVAVPLAY {

// The process's one render system, the monitor-to-adapter map and the lock
// that serialises device creation, reset and release. Taken only alone or
// inside a player lock, never the other way round.
class AdapterMap {
public:
    using BackendFactory = std::function<std::unique_ptr<softrender::DisplayBackend>()>;

    static AdapterMap& Instance();

    // The window system every new render system connects to (X11 by default).
    static void SetBackendFactory(BackendFactory factory);
    static std::unique_ptr<softrender::DisplayBackend> NewBackend();

    // Creates the render system when there is none yet; false when it cannot.
    bool Ensure();
    // Null until Ensure succeeded; stays valid until Teardown.
    softrender::SoftRenderSystem* System();
    // Adapter of the monitor nearest to the window; 0 when not in the map.
    int AdapterOfWindow(HWND window);
    std::mutex& Lock() { return mutex_; }
    int32_t Reset(softrender::SoftDevice& device, const softrender::PresentParams& params);
    // Drops the render system and the map (at unload, and between tests).
    void Teardown();

private:
    std::mutex mutex_;
    std::unique_ptr<softrender::SoftRenderSystem> system_;
    std::map<softrender::MonitorId, int> monitors_;
};

} // namespace ORVAVPLAY
