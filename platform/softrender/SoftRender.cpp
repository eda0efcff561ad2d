#include "SoftRender.h"

#include <algorithm>

namespace softrender {
namespace {
constexpr int kMaxSide = 16384;

bool SizeOk(const PresentParams& p)
{
    return p.backBufferWidth > 0 && p.backBufferHeight > 0 && p.backBufferWidth <= kMaxSide &&
           p.backBufferHeight <= kMaxSide;
}
} // namespace

namespace {

// A back buffer from the backend, opaque black to begin with.
std::unique_ptr<Surface> NewBackBuffer(DisplayBackend& display, int adapter, const PresentParams& p)
{
    std::unique_ptr<Surface> surface = display.NewSurface(adapter, p.backBufferWidth, p.backBufferHeight);
    if (!surface)
        surface = std::make_unique<HeapSurface>(static_cast<size_t>(p.backBufferWidth) * p.backBufferHeight);
    std::fill_n(surface->Pixels(), static_cast<size_t>(p.backBufferWidth) * p.backBufferHeight, 0xFF000000u);
    return surface;
}

} // namespace

SoftDevice::SoftDevice(DisplayBackend& display, int adapter, const PresentParams& params)
    : display_(display),
      adapter_(adapter),
      params_(params),
      back_(NewBackBuffer(display, adapter, params))
{
}

int32_t SoftDevice::TestCooperativeLevel()
{
    switch (display_.CooperativeLevel(adapter_)) {
    case DeviceStatus::Lost: lost_ = true; return kDeviceLost;
    case DeviceStatus::NotReset: lost_ = true; return kDeviceNotReset;
    case DeviceStatus::Ok: break;
    }
    return lost_ ? kDeviceNotReset : kOk;
}

int32_t SoftDevice::Reset(const PresentParams& params)
{
    if (!SizeOk(params))
        return kInvalidCall;
    if (display_.CooperativeLevel(adapter_) == DeviceStatus::Lost)
        return kDeviceLost;
    if (!display_.ResetDevice(adapter_))
        return kFail;
    back_.reset(); // before the new one, so that both never exist at once
    params_ = params;
    back_ = NewBackBuffer(display_, adapter_, params);
    lost_ = false;
    return kOk;
}

int32_t SoftDevice::Present(WindowId window) { return PresentImage(window, BackBuffer()); }

int32_t SoftDevice::PresentImage(WindowId window, const uint32_t* bgra)
{
    if (lost_)
        return kDeviceLost;
    switch (display_.Present(adapter_, window, bgra, Width(), Height())) {
    case PresentStatus::Ok: return kOk;
    case PresentStatus::DeviceLost: lost_ = true; return kDeviceLost;
    case PresentStatus::Failed: break;
    }
    return kFail;
}

SoftRenderSystem::SoftRenderSystem(std::unique_ptr<DisplayBackend> display)
    : display_(std::move(display)),
      monitors_(display_->Monitors())
{
}

MonitorId SoftRenderSystem::AdapterMonitor(int adapter) const
{
    if (adapter < 0 || adapter >= AdapterCount())
        return 0;
    return monitors_[adapter];
}

int32_t SoftRenderSystem::CreateDevice(int adapter, const PresentParams& params, std::unique_ptr<SoftDevice>* out)
{
    out->reset();
    if (adapter < 0 || adapter >= AdapterCount() || !SizeOk(params))
        return kInvalidCall;
    if (!display_->CanCreateDevice(adapter))
        return kFail;
    if (display_->CooperativeLevel(adapter) != DeviceStatus::Ok)
        return kDeviceLost;
    *out = std::make_unique<SoftDevice>(*display_, adapter, params);
    return kOk;
}

} // namespace softrender
