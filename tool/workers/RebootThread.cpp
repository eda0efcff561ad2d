/*
 * Runs the reboot watcher: one thread pops cameras from m_devices and calls RefreshCapabilities on
 * each. It either signals success or puts the camera at the back of the queue. The queue,
 * m_inRequest and the stop flag share m_mutex with m_condition, which AddDevice and WakeForStop
 * notify. Every wait goes through CurrentToolClock, and a stop is checked after each wait and each
 * request.
 */
#include "RebootThread.h"

#include "IDevice.h"
#include "ToolClock.h"
#include "ToolTimings.h"

RebootThread g_rebootThread;

RebootThread::RebootThread() = default;

RebootThread::~RebootThread() { StopAndJoin(); }

void RebootThread::Start()
{
    if (IsActive()) {
        bool stopping = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // m_stopConsumed covers a run that has already taken the stop request and is on its
            // way out; without it, a Start in that window would return and no watcher would
            // remain.
            stopping = m_stop || m_stopConsumed;
        }
        if (!stopping) {
            return;
        }
        JoinWithoutLimit();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clears a stop asked while no run was active, so it cannot end the new run at once.
        m_stop = false;
    }
    Launch();
}

void RebootThread::AddDevice(IDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.push_back(device);
    m_condition.notify_one();
}

void RebootThread::ClearDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.clear();
}

bool RebootThread::InRequest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inRequest;
}

void RebootThread::WakeForStop() { m_condition.notify_all(); }

bool RebootThread::StopCheck()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ConsumeStopLocked();
}

bool RebootThread::SleepUnlessStopped(std::chrono::milliseconds pause)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    CurrentToolClock().WaitUnlessStopped(
        lock, m_condition, pause, [this] { return m_stop; }, "RebootThread");
    return ConsumeStopLocked();
}

void RebootThread::Run()
{
    const ToolTimings timings = CurrentToolTimings();
    for (;;) {
        bool woken = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_devices.empty()) {
                CurrentToolClock().WaitForWork(
                    lock, m_condition, [this] { return m_stop || !m_devices.empty(); }, "RebootThread");
                // Marks an idle wait, so the run pauses rebootWakePause before its first request.
                woken = true;
            }
            if (ConsumeStopLocked()) {
                return;
            }
        }
        if (woken && SleepUnlessStopped(timings.rebootWakePause)) {
            return;
        }
        IDevice* device = nullptr;
        {
            // One step with the stop check: a stop seen as "not in a request" stays true.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (ConsumeStopLocked()) {
                return;
            }
            if (m_devices.empty()) {
                // ClearDevices may have emptied the queue during the pause; the loop goes back to
                // waiting.
                continue;
            }
            device = m_devices.front();
            m_devices.pop_front();
            m_inRequest = true;
        }
        const int result = device->RefreshCapabilities();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_inRequest = false;
            if (ConsumeStopLocked()) {
                return;
            }
        }
        if (result == DEVICE_OK) {
            device->SetChanged(false);
            emit SigSingleDeviceFinishRefresh(device);
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A camera that fails goes to the back, so the others are asked first, and it stays
            // queued until it answers or ClearDevices runs.
            m_devices.push_back(device);
        }
        if (StopCheck() || SleepUnlessStopped(timings.rebootRequestGap)) {
            return;
        }
    }
}
