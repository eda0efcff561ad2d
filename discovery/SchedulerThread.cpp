#include "SchedulerThread.h"

#include <atomic>
#include <system_error>

namespace {

int NextThreadHandle()
{
    static std::atomic<int> counter{0};
    int h;
    do {
        h = ++counter;
    } while (h == 0);
    return h;
}

} // namespace

SchedulerThread::SchedulerThread() : m_scheduler(new ScheduleTask) {}

SchedulerThread::~SchedulerThread()
{
    StopAndWait();
    m_scheduler->Release();
}

void SchedulerThread::SetExitHook(ExitHook hook, void* user)
{
    m_exitHook = hook;
    m_exitUser = user;
}

int SchedulerThread::Start()
{
    if (OnLoopThread())
        return 0;
    WaitForFinish(); // never two loops on one scheduler
    m_scheduler->ClearStop();
    // The new thread waits at this gate until its handle and id are recorded:
    // a callback that comes at once (a fast answer) may ask OnLoopThread, or
    // Release the search object, and must find the holder complete.
    std::unique_lock<std::mutex> gate(m_startGate);
    try {
        m_thread = std::thread([this] {
            {
                std::lock_guard<std::mutex> recorded(m_startGate);
            }
            ScheduleTask* scheduler = m_scheduler;
            ExitHook hook = m_exitHook;
            void* user = m_exitUser;
            scheduler->Run();
            if (hook)
                hook(user);
        });
    } catch (const std::system_error&) {
        return 0;
    }
    m_threadId = m_thread.get_id();
    m_threadHandle = NextThreadHandle();
    return m_threadHandle;
}

void SchedulerThread::WaitForFinish()
{
    if (m_thread.joinable() && !OnLoopThread())
        m_thread.join();
}

void SchedulerThread::StopAndWait()
{
    if (m_threadId == std::thread::id())
        return;
    m_scheduler->Stop();
    if (m_thread.joinable()) {
        if (OnLoopThread())
            m_thread.detach();
        else
            m_thread.join();
    }
    m_threadHandle = 0;
}
