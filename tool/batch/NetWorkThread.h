#pragma once

#include <string>

#include "BatchWorker.h"
#include "DeviceMetaType.h"
#include "NetworkBatch.h"

class IDevice;

// The worker of the batch network tab. The first pass changes the cameras on
// another segment at once and keeps those of the local segment for a second
// pass after a long wait, in ascending order of their device pointers. Each
// camera's result is signalled from the worker's thread.
class NetWorkThread : public BatchWorker {
    Q_OBJECT

public:
    explicit NetWorkThread(QObject* owner = nullptr);
    ~NetWorkThread() override;

    // Stops and joins a run still ending, then runs this batch on a new thread.
    void StartNetWork(NetworkBatch batch);
    void Run() override;

signals:
    void SigFinishSingleDeviceNetWork(IDevice* device, bool result);

private:
    // The SDK call of the batch for one camera; true when it returned 0.
    bool Change(IDevice* device, const std::string& address);

    NetworkBatch m_batch;
};
