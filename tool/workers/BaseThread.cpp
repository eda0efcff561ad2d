/*
 * Implements a thread wrapper whose Launch sets m_finished under m_mutex and signals
 * m_finishedCondition when Run returns. That lets Join wait a bounded time, while JoinWithoutLimit
 * and StopAndJoin block in std::thread::join. Stop sets m_stop and calls the WakeForStop hook
 * under the same lock, and a derived Run polls ConsumeStopLocked, which clears m_stop and marks
 * m_stopConsumed.
 */
#include "BaseThread.h"

#include "ToolTimings.h"

BaseThread::BaseThread() : QObject(nullptr) {}

BaseThread::~BaseThread() { StopAndJoin(); }

void BaseThread::Start() {}

void BaseThread::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    WakeForStop();
}

void BaseThread::Run() {}

void BaseThread::Join()
{
    if (!m_thread.joinable()) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers spurious wakeups and a run that finished before the wait began; on
    // timeout the thread stays joinable.
    if (!m_finishedCondition.wait_for(lock, CurrentToolTimings().threadJoinLimit, [this] { return m_finished; })) {
        return;
    }
    lock.unlock();
    m_thread.join();
}

void BaseThread::JoinWithoutLimit()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool BaseThread::IsActive() const { return m_thread.joinable(); }

bool BaseThread::RunEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

void BaseThread::Launch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = false;
        m_stopConsumed = false;
    }
    m_thread = std::thread([this] {
        Run();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
            m_finishedCondition.notify_all();
        }
        OnRunEnded();
    });
}

void BaseThread::StopAndJoin()
{
    if (!m_thread.joinable()) {
        return;
    }
    Stop();
    m_thread.join();
}

bool BaseThread::ConsumeStopLocked()
{
    if (!m_stop) {
        return false;
    }
    m_stop = false;
    m_stopConsumed = true;
    return true;
}
