#pragma once

#include <condition_variable>
#include <deque>

#include "BaseThread.h"

class IDevice;

// The reboot watcher: asks each queued camera in turn, 300 ms apart, whether
// it answers again; signals those that do. Its pauses end early only for a stop.
class RebootThread : public BaseThread {
    Q_OBJECT

public:
    RebootThread();
    ~RebootThread() override;

    // Starts a run unless one is active; waits first for an active run that has
    // been asked to stop.
    void Start() override;
    void Run() override;

    void AddDevice(IDevice* device);
    void ClearDevices();

signals:
    void SigSingleDeviceFinishRefresh(IDevice* device);

protected:
    void WakeForStop() override;

private:
    // Sleeps the pause unless a stop comes first; true when a stop ended the run.
    bool SleepUnlessStopped(std::chrono::milliseconds pause);
    bool StopCheck();

    std::deque<IDevice*> m_devices;
    std::condition_variable m_condition;
};

extern RebootThread g_rebootThread;
