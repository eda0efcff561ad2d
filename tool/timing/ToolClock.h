#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Where the program's workers wait between camera calls. The real clock sleeps
// on the worker's condition and wakes early for a stop; a test's clock may
// record each wait and return at once, so a schedule of hours runs in
// milliseconds. Set only by tests, before any worker runs.
class ToolClock {
public:
    virtual ~ToolClock() = default;

    // Waits `pause` on `condition` (whose mutex `lock` holds) unless `stopped`
    // becomes true first; returns stopped(). `who` names the waiting worker.
    virtual bool WaitUnlessStopped(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                                   std::chrono::milliseconds pause, const std::function<bool()>& stopped,
                                   const char* who);
    // Waits on `condition` until `ready` holds, however long that takes: a
    // worker with nothing to do. A test's clock may note that the worker is
    // waiting, which a sleep in the test could only guess.
    virtual void WaitForWork(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                             const std::function<bool()>& ready, const char* who);
};

ToolClock& CurrentToolClock();
// A null clock puts the real one back. The clock is not owned.
void SetToolClock(ToolClock* clock);
