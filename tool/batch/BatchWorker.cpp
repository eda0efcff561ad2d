#include "BatchWorker.h"

#include <utility>

#include "ToolClock.h"

BatchWorker::~BatchWorker() { StopAndJoin(); }

void BatchWorker::Start(std::function<void(BatchWorker&)> body)
{
    Join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this, body = std::move(body)] { body(*this); });
}

void BatchWorker::StopAndJoin()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    Join();
}

bool BatchWorker::StopRequested()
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

void BatchWorker::Join()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
