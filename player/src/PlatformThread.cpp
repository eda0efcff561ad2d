/*
 * Wraps std::thread so that a delegate's Run executes on a thread of its own, and destruction
 * waits for it to finish.
 */
#include "PlatformThread.h"

#include <system_error>

namespace ORVAVPLAY {

std::unique_ptr<PlatformThread> PlatformThread::Create(Delegate* delegate)
{
    std::unique_ptr<PlatformThread> t(new PlatformThread);
    try {
        t->thread_ = std::thread([delegate] { delegate->Run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return t;
}

// Destroying the object blocks until Run returns.
PlatformThread::~PlatformThread() { Join(); }

void PlatformThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace ORVAVPLAY
