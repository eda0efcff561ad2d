#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace softrender {

using WindowId = unsigned long; // an X11 window id (or a test window)
using MonitorId = uint64_t;     // 0 means "no monitor"

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class PresentStatus { Ok, DeviceLost, Failed };
enum class DeviceStatus { Ok, Lost, NotReset };

struct AdapterCaps {
    int pixelShaderMajor = 3;
    int pixelShaderMinor = 0;
    int maxTextureWidth = 4096;
    bool hardwareTnL = true;
    bool postPixelShaderBlending = true;
};

// Memory for one back buffer: width x height BGRA pixels, rows width apart.
class Surface {
public:
    virtual ~Surface() = default;
    virtual uint32_t* Pixels() = 0;
};

// Plain memory, for backends that copy what they present.
class HeapSurface : public Surface {
public:
    explicit HeapSurface(size_t pixels) : pixels_(pixels) {}
    uint32_t* Pixels() override { return pixels_.data(); }

private:
    std::vector<uint32_t> pixels_;
};

// The window system a software device presents into: which monitors exist,
// where windows are, and how a finished back buffer reaches a window.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // A back buffer; a backend may hand out memory that it presents from
    // without a copy (shared with the window system). May outlive the backend.
    virtual std::unique_ptr<Surface> NewSurface(int /*adapter*/, int width, int height)
    {
        return std::make_unique<HeapSurface>(static_cast<size_t>(width) * height);
    }
    // Monitors in adapter order.
    virtual std::vector<MonitorId> Monitors() = 0;
    virtual AdapterCaps Caps(int adapter) = 0;
    // Nearest monitor to the window; 0 when unknown.
    virtual MonitorId MonitorOfWindow(WindowId window) = 0;
    // The window's outermost ancestor below the root (itself when top-level).
    virtual WindowId TopLevelOf(WindowId window) = 0;
    virtual bool GetWindowRect(WindowId window, WindowRect* rect) = 0;
    // Shows a bgra image (top row first) stretched to the whole window.
    virtual PresentStatus Present(int adapter, WindowId window, const uint32_t* bgra, int width, int height) = 0;
    // Device bookkeeping: a backend may lose an adapter's devices (mode change).
    virtual bool CanCreateDevice(int /*adapter*/) { return true; }
    virtual DeviceStatus CooperativeLevel(int /*adapter*/) { return DeviceStatus::Ok; }
    virtual bool ResetDevice(int /*adapter*/) { return true; }
};

} // namespace softrender
