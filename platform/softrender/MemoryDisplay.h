#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DisplayBackend.h"

namespace softrender {

// A window system kept in memory: monitors, windows placed on them, and every
// image presented into a window. Shared between the backends made from it and
// whoever inspects it.
class MemoryScreen {
public:
    struct Presented {
        int adapter = -1;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels; // the presented image, top row first
        uint64_t count = 0;           // presents into this window so far
    };

    explicit MemoryScreen(int monitors = 1);

    static MonitorId MonitorHandle(int index) { return 0x100 + static_cast<MonitorId>(index); }

    void AddWindow(WindowId window, int monitor, int width, int height, WindowId parent = 0);
    void MoveWindow(WindowId window, int monitor);
    void ResizeWindow(WindowId window, int width, int height);
    void SetCaps(int adapter, const AdapterCaps& caps);
    // Device loss as after a display-mode change: Lose, then AllowReset.
    void LoseAdapter(int adapter);
    void AllowReset(int adapter);
    void FailDeviceCreation(int adapter, int times);
    // Called inside every present, before it is recorded.
    void SetPresentHook(std::function<void(int adapter, WindowId window)> hook);

    bool LastPresent(WindowId window, Presented* out) const;
    uint64_t PresentCount(WindowId window) const;
    int DevicesCreated(int adapter) const;
    int Resets(int adapter) const;
    bool WaitForPresents(WindowId window, uint64_t count, int timeoutMs) const;
    // Until every creation refused by FailDeviceCreation has been asked for.
    bool WaitForRefusedCreations(int adapter, int timeoutMs) const;
    // Until this many presents on the adapter found its device lost.
    bool WaitForLostPresents(int adapter, int count, int timeoutMs) const;

private:
    friend class MemoryDisplay;
    struct Window {
        int monitor = 0;
        int width = 0, height = 0;
        WindowId parent = 0;
    };
    mutable std::mutex mutex_;
    mutable std::condition_variable presented_;
    int monitors_;
    std::map<int, AdapterCaps> caps_;
    std::map<int, DeviceStatus> level_;
    std::map<int, int> failCreate_;
    std::map<int, int> created_;
    std::map<int, int> resets_;
    std::map<int, int> lostPresents_;
    std::map<WindowId, Window> windows_;
    std::map<WindowId, Presented> presents_;
    std::function<void(int, WindowId)> hook_;
};

class MemoryDisplay : public DisplayBackend {
public:
    explicit MemoryDisplay(std::shared_ptr<MemoryScreen> screen) : screen_(std::move(screen)) {}

    std::vector<MonitorId> Monitors() override;
    AdapterCaps Caps(int adapter) override;
    MonitorId MonitorOfWindow(WindowId window) override;
    WindowId TopLevelOf(WindowId window) override;
    bool GetWindowRect(WindowId window, WindowRect* rect) override;
    PresentStatus Present(int adapter, WindowId window, const uint32_t* bgra, int width, int height) override;
    bool CanCreateDevice(int adapter) override;
    DeviceStatus CooperativeLevel(int adapter) override;
    bool ResetDevice(int adapter) override;

private:
    std::shared_ptr<MemoryScreen> screen_;
};

} // namespace softrender
