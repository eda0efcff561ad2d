/*
 * Simulates a window system for tests. MemoryScreen holds windows, adapter capabilities, device
 * state and every presented image behind one mutex. MemoryDisplay serves DisplayBackend calls by
 * reading and changing that state as a friend, and several may share one screen through a
 * shared_ptr. Presents, refused device creations and presents on a lost device notify presented_,
 * which the Wait functions sleep on. A lost adapter goes through LoseAdapter, AllowReset, then
 * ResetDevice back to Ok; an adapter without an entry counts as Ok.
 */
#include "MemoryDisplay.h"

#include <chrono>

namespace softrender {

MemoryScreen::MemoryScreen(int monitors) : monitors_(monitors) {}

void MemoryScreen::AddWindow(WindowId window, int monitor, int width, int height, WindowId parent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A window added again is replaced whole, parent included.
    windows_[window] = Window{monitor, width, height, parent};
}

void MemoryScreen::MoveWindow(WindowId window, int monitor)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Here and in ResizeWindow an unknown id gets a new entry with zero size and parent 0.
    windows_[window].monitor = monitor;
}

void MemoryScreen::ResizeWindow(WindowId window, int width, int height)
{
    std::lock_guard<std::mutex> lock(mutex_);
    windows_[window].width = width;
    windows_[window].height = height;
}

void MemoryScreen::SetCaps(int adapter, const AdapterCaps& caps)
{
    std::lock_guard<std::mutex> lock(mutex_);
    caps_[adapter] = caps;
}

void MemoryScreen::LoseAdapter(int adapter)
{
    std::lock_guard<std::mutex> lock(mutex_);
    level_[adapter] = DeviceStatus::Lost;
}

void MemoryScreen::AllowReset(int adapter)
{
    std::lock_guard<std::mutex> lock(mutex_);
    level_[adapter] = DeviceStatus::NotReset;
}

void MemoryScreen::FailDeviceCreation(int adapter, int times)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Sets the number of refusals left rather than adding to it.
    failCreate_[adapter] = times;
}

void MemoryScreen::SetPresentHook(std::function<void(int, WindowId)> hook)
{
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

bool MemoryScreen::LastPresent(WindowId window, Presented* out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = presents_.find(window);
    if (it == presents_.end())
        return false;
    *out = it->second;
    return true;
}

uint64_t MemoryScreen::PresentCount(WindowId window) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = presents_.find(window);
    return it == presents_.end() ? 0 : it->second.count;
}

int MemoryScreen::DevicesCreated(int adapter) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = created_.find(adapter);
    return it == created_.end() ? 0 : it->second;
}

int MemoryScreen::Resets(int adapter) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = resets_.find(adapter);
    return it == resets_.end() ? 0 : it->second;
}

bool MemoryScreen::WaitForPresents(WindowId window, uint64_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // With a predicate, wait_for returns the predicate's value at the deadline, so false means the
    // count was not reached in time.
    return presented_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = presents_.find(window);
        return it != presents_.end() && it->second.count >= count;
    });
}

bool MemoryScreen::WaitForRefusedCreations(int adapter, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return presented_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = failCreate_.find(adapter);
        // An adapter never given refusals counts as done at once.
        return it == failCreate_.end() || it->second == 0;
    });
}

bool MemoryScreen::WaitForLostPresents(int adapter, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return presented_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = lostPresents_.find(adapter);
        return it != lostPresents_.end() && it->second >= count;
    });
}

std::vector<MonitorId> MemoryDisplay::Monitors()
{
    std::vector<MonitorId> out;
    // monitors_ is set only by the constructor, so it is read without the lock.
    for (int i = 0; i < screen_->monitors_; ++i)
        out.push_back(MemoryScreen::MonitorHandle(i));
    return out;
}

AdapterCaps MemoryDisplay::Caps(int adapter)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    auto it = screen_->caps_.find(adapter);
    return it == screen_->caps_.end() ? AdapterCaps{} : it->second;
}

MonitorId MemoryDisplay::MonitorOfWindow(WindowId window)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    auto it = screen_->windows_.find(window);
    if (it == screen_->windows_.end())
        return 0;
    // Handles start at 0x100, so a window on monitor 0 never gets the "no monitor" value 0.
    return MemoryScreen::MonitorHandle(it->second.monitor);
}

WindowId MemoryDisplay::TopLevelOf(WindowId window)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    // The 64-step limit ends the climb on a parent loop. A window whose parent is 0 or unknown is
    // returned as its own top level.
    for (int depth = 0; depth < 64; ++depth) {
        auto it = screen_->windows_.find(window);
        if (it == screen_->windows_.end() || it->second.parent == 0)
            break;
        window = it->second.parent;
    }
    return window;
}

bool MemoryDisplay::GetWindowRect(WindowId window, WindowRect* rect)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    auto it = screen_->windows_.find(window);
    if (it == screen_->windows_.end())
        return false;
    *rect = WindowRect{0, 0, it->second.width, it->second.height};
    return true;
}

PresentStatus MemoryDisplay::Present(int adapter, WindowId window, const uint32_t* bgra, int width, int height)
{
    std::function<void(int, WindowId)> hook;
    {
        std::lock_guard<std::mutex> lock(screen_->mutex_);
        // The hook is copied and called without the lock, so it can call MemoryScreen methods,
        // which take the same mutex, without deadlock.
        hook = screen_->hook_;
    }
    if (hook)
        hook(adapter, window);
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    auto level = screen_->level_.find(adapter);
    // Device loss is checked before the window, so a lost adapter answers DeviceLost even for an
    // unknown window and counts it for WaitForLostPresents.
    if (level != screen_->level_.end() && level->second != DeviceStatus::Ok) {
        ++screen_->lostPresents_[adapter];
        screen_->presented_.notify_all();
        return PresentStatus::DeviceLost;
    }
    // An unknown window fails without recording anything or waking waiters.
    if (screen_->windows_.find(window) == screen_->windows_.end())
        return PresentStatus::Failed;
    MemoryScreen::Presented& p = screen_->presents_[window];
    p.adapter = adapter;
    p.width = width;
    p.height = height;
    p.pixels.assign(bgra, bgra + static_cast<size_t>(width) * height);
    ++p.count;
    screen_->presented_.notify_all();
    return PresentStatus::Ok;
}

bool MemoryDisplay::CanCreateDevice(int adapter)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    // After FailDeviceCreation(0, 2), the first two calls return false and the third returns true
    // with created_[0] at 1. Each refusal wakes WaitForRefusedCreations.
    int& fails = screen_->failCreate_[adapter];
    if (fails > 0) {
        --fails;
        screen_->presented_.notify_all();
        return false;
    }
    ++screen_->created_[adapter];
    return true;
}

DeviceStatus MemoryDisplay::CooperativeLevel(int adapter)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    auto it = screen_->level_.find(adapter);
    return it == screen_->level_.end() ? DeviceStatus::Ok : it->second;
}

bool MemoryDisplay::ResetDevice(int adapter)
{
    std::lock_guard<std::mutex> lock(screen_->mutex_);
    auto it = screen_->level_.find(adapter);
    // A reset is refused while Lost. After AllowReset, or with no entry, it sets Ok and counts one
    // reset.
    if (it != screen_->level_.end() && it->second == DeviceStatus::Lost)
        return false;
    screen_->level_[adapter] = DeviceStatus::Ok;
    ++screen_->resets_[adapter];
    return true;
}

} // namespace softrender
