/*
 * Runs one batch body at a time on a BaseThread. StartBatch and Restart join the previous run
 * before clearing the stop flag and launching again, so an old run never sees the flag reset;
 * StopRequested and Wait read that flag under m_mutex, and WakeForStop notifies m_wake, the
 * condition that Wait sleeps on.
 */
#include "BatchWorker.h"

#include <mutex>
#include <utility>

#include "ToolClock.h"

BatchWorker::BatchWorker(QObject* owner) { setParent(owner); }

BatchWorker::~BatchWorker() { StopAndJoin(); }

void BatchWorker::StartBatch(std::function<void(BatchWorker&)> body)
{
    StopAndJoin();
    m_body = std::move(body);
    Restart();
}

void BatchWorker::Restart()
{
    StopAndJoin();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    Launch();
}

void BatchWorker::Run()
{
    if (m_body) {
        m_body(*this);
    }
}

void BatchWorker::WakeForStop() { m_wake.notify_all(); }

void BatchWorker::OnRunEnded() { emit SigRunEnded(); }

bool BatchWorker::StopRequested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

bool BatchWorker::Wait(std::chrono::milliseconds pause, const char* who)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return CurrentToolClock().WaitUnlessStopped(
        lock, m_wake, pause, [this] { return m_stop; }, who);
}
