/*
 * Keeps one process-wide render system behind a mutex, created on first Ensure from a display
 * backend made by a replaceable factory (the XCB display when none is set), together with a map
 * from each adapter's monitor to its index. Lookups, device resets and Teardown take the same
 * mutex, and Teardown drops both so the next Ensure builds them again.
 */
#include "AdapterMap.h"

#include "XcbDisplay.h"

namespace ORVAVPLAY {
namespace {
std::mutex g_factoryMutex;
AdapterMap::BackendFactory g_factory;
} // namespace

AdapterMap& AdapterMap::Instance()
{
    static AdapterMap map;
    return map;
}

void AdapterMap::SetBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<softrender::DisplayBackend> AdapterMap::NewBackend()
{
    BackendFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        // The factory is copied under its own lock and called outside it, so a slow connection
        // never holds up SetBackendFactory.
        factory = g_factory;
    }
    return factory ? factory() : softrender::ConnectXcbDisplay();
}

bool AdapterMap::Ensure()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (system_)
        return true;
    auto backend = NewBackend();
    if (!backend)
        return false; // tried again on the next call
    system_ = std::make_unique<softrender::SoftRenderSystem>(std::move(backend));
    monitors_.clear();
    // Should two adapters report the same monitor, the later index overwrites the earlier one.
    for (int i = 0; i < system_->AdapterCount(); ++i)
        monitors_[system_->AdapterMonitor(i)] = i;
    return true;
}

softrender::SoftRenderSystem* AdapterMap::System()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return system_.get();
}

int AdapterMap::AdapterOfWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!system_)
        return 0;
    auto it = monitors_.find(system_->Display().MonitorOfWindow(window));
    return it == monitors_.end() ? 0 : it->second;
}

int32_t AdapterMap::Reset(softrender::SoftDevice& device, const softrender::PresentParams& params)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken under the map's lock so a reset never overlaps device creation or destruction, which
    // AdapterRenderer also does under this lock.
    return device.Reset(params);
}

void AdapterMap::Teardown()
{
    std::lock_guard<std::mutex> lock(mutex_);
    system_.reset();
    monitors_.clear();
}

} // namespace ORVAVPLAY
