#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DisplayBackend.h"

namespace softrender {

// Result codes, HRESULT style like the rest of the player.
constexpr int32_t kOk = 0;
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868u);
constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869u);
constexpr int32_t kInvalidCall = static_cast<int32_t>(0x8876086Cu);

struct PresentParams {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    WindowId deviceWindow = 0;
};

// One device: a single back buffer of the frame's size, drawn by the CPU and
// presented into any number of windows of its adapter.
class SoftDevice {
public:
    SoftDevice(DisplayBackend& display, int adapter, const PresentParams& params);

    int Adapter() const { return adapter_; }
    const PresentParams& Params() const { return params_; }
    int Width() const { return params_.backBufferWidth; }
    int Height() const { return params_.backBufferHeight; }
    uint32_t* BackBuffer() { return back_->Pixels(); }
    const uint32_t* BackBuffer() const { return back_->Pixels(); }
    AdapterCaps Caps() const { return display_.Caps(adapter_); }

    int32_t TestCooperativeLevel();
    int32_t Reset(const PresentParams& params);
    // Shows the back buffer in the window; kDeviceLost when the adapter was lost.
    int32_t Present(WindowId window);
    // Presents an image other than the back buffer (same size), for callers that
    // keep a clean copy of the picture.
    int32_t PresentImage(WindowId window, const uint32_t* bgra);
    bool GetWindowRect(WindowId window, WindowRect* rect) { return display_.GetWindowRect(window, rect); }

private:
    DisplayBackend& display_;
    int adapter_;
    PresentParams params_;
    std::unique_ptr<Surface> back_;
    bool lost_ = false;
};

// The process's entry to the devices: adapters, their monitors and caps.
class SoftRenderSystem {
public:
    explicit SoftRenderSystem(std::unique_ptr<DisplayBackend> display);

    int AdapterCount() const { return static_cast<int>(monitors_.size()); }
    MonitorId AdapterMonitor(int adapter) const;
    AdapterCaps Caps(int adapter) { return display_->Caps(adapter); }
    DisplayBackend& Display() { return *display_; }
    int32_t CreateDevice(int adapter, const PresentParams& params, std::unique_ptr<SoftDevice>* out);

private:
    std::unique_ptr<DisplayBackend> display_;
    std::vector<MonitorId> monitors_;
};

} // namespace softrender
