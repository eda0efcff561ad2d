/*
 * Keeps the current clock behind an atomic pointer that starts at, and falls back to, the real
 * clock, which waits directly on the condition.
 */
#include "ToolClock.h"

#include <atomic>

namespace {

ToolClock g_realClock;
std::atomic<ToolClock*> g_clock{&g_realClock};

} // namespace

bool ToolClock::WaitUnlessStopped(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                                  std::chrono::milliseconds pause, const std::function<bool()>& stopped, const char*)
{
    // wait_for rechecks stopped at timeout, so a stop arriving as the pause ends still returns
    // true.
    return condition.wait_for(lock, pause, stopped);
}

void ToolClock::WaitForWork(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                            const std::function<bool()>& ready, const char*)
{
    condition.wait(lock, ready);
}

ToolClock& CurrentToolClock() { return *g_clock.load(); }

void SetToolClock(ToolClock* clock) { g_clock.store(clock == nullptr ? &g_realClock : clock); }
