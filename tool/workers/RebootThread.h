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
    // A camera request is under way. After Stop, a watcher that is not in a
    // request starts none any more, so joining it waits for no camera.
    bool InRequest() const;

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
    bool m_inRequest = false; // under m_mutex
};

extern RebootThread g_rebootThread;
