#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>

#include "BaseThread.h"

// The thread of one batch of a batch tab. The tab owns it: a batch is started
// from the GUI thread with everything it needs copied into the worker, and the
// tab stops and joins it before it lets go of the cameras or is destroyed.
// A batch runs either a body given to StartBatch or, in a derived worker, its Run.
class BatchWorker : public BaseThread {
    Q_OBJECT

public:
    // The tab that runs the batches owns its worker as a child object.
    explicit BatchWorker(QObject* owner = nullptr);
    ~BatchWorker() override;

    // Joins the previous batch's thread (it has delivered its last result
    // already) and runs `body` on a new one.
    void StartBatch(std::function<void(BatchWorker&)> body);
    // Asks the running batch to end and waits until its thread has ended.
    using BaseThread::StopAndJoin;

    // For the batch: whether it has been asked to end.
    bool StopRequested() const;
    // For the batch: waits `pause` through the tool clock, or less when asked
    // to end; returns whether it has been asked to end.
    bool Wait(std::chrono::milliseconds pause, const char* who);

signals:
    // From the batch's thread, after its last result: the run has returned.
    void SigRunEnded();

protected:
    // Joins the previous batch's thread and runs Run on a new one.
    void Restart();
    void Run() override;
    void WakeForStop() override;
    void OnRunEnded() override;

private:
    std::function<void(BatchWorker&)> m_body;
    std::condition_variable m_wake;
};
