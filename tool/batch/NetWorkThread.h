#pragma once

#include <chrono>
#include <condition_variable>
#include <string>

#include "BaseThread.h"
#include "DeviceMetaType.h"
#include "NetworkBatch.h"

class IDevice;

// The worker of the batch network tab. The first pass changes the cameras on
// another segment at once and keeps those of the local segment for a second
// pass after a long wait, in ascending order of their device pointers. Each
// camera's result is signalled from the worker's thread.
class NetWorkThread : public BaseThread {
    Q_OBJECT

public:
    NetWorkThread();
    ~NetWorkThread() override;

    // Stops and joins a run still ending, then runs this batch on a new thread.
    void StartNetWork(NetworkBatch batch);
    void Run() override;

signals:
    void SigFinishSingleDeviceNetWork(IDevice* device, bool result);

protected:
    void WakeForStop() override;

private:
    // The SDK call of the batch for one camera; true when it returned 0.
    bool Change(IDevice* device, const std::string& address);
    // Waits unless a stop comes first; true when a stop was asked for.
    bool Pause(std::chrono::milliseconds pause);
    bool StopRequested() const;

    NetworkBatch m_batch;
    std::condition_variable m_wake;
};
