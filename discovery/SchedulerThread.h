#pragma once

#include <mutex>
#include <thread>

#include "ScheduleTask.h"

// Owns a scheduler and the thread that runs its loop (one at a time).
class SchedulerThread {
public:
    using ExitHook = void (*)(void* user);

    SchedulerThread();
    ~SchedulerThread();
    SchedulerThread(const SchedulerThread&) = delete;
    SchedulerThread& operator=(const SchedulerThread&) = delete;

    // Starts a new loop thread after the previous one has ended; returns its
    // handle, or 0 when no thread could be started (also when called from the
    // loop thread itself, which cannot wait for its own end).
    int Start();
    // Stops the loop and waits for its thread. From the loop thread itself it
    // only stops the loop and lets the thread finish on its own.
    void StopAndWait();
    // Waits for the current loop thread, if any, to end by itself.
    void WaitForFinish();
    bool OnLoopThread() const { return m_threadId == std::this_thread::get_id(); }

    // Called by the loop thread after its loop has ended; the hook may destroy
    // this holder (nothing of it is touched afterwards).
    void SetExitHook(ExitHook hook, void* user);

    ScheduleTask* Scheduler() const { return m_scheduler; }
    int ThreadHandle() const { return m_threadHandle; }

private:
    ScheduleTask* m_scheduler;
    std::mutex m_startGate; // held by Start until m_thread and m_threadId are set
    std::thread m_thread;
    int m_threadHandle = 0;
    std::thread::id m_threadId;
    ExitHook m_exitHook = nullptr;
    void* m_exitUser = nullptr;
};
