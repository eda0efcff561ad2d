#pragma once

#include "FakeSdk.h"
#include "ToolClock.h"

// A clock that logs each wait like the recording one and then really waits,
// so that a test knows when a worker has begun its wait. Installed for the
// life of the object.
class LoggingRealClock : public ToolClock {
public:
    LoggingRealClock() { SetToolClock(this); }
    ~LoggingRealClock() override { SetToolClock(nullptr); }

    bool WaitUnlessStopped(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                           std::chrono::milliseconds pause, const std::function<bool()>& stopped,
                           const char* who) override
    {
        fakesdk::LogTestEvent(who, "Wait", std::to_string(pause.count()));
        return ToolClock::WaitUnlessStopped(lock, condition, pause, stopped, who);
    }
};
