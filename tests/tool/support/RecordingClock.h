#pragma once

#include <string>

#include "FakeSdk.h"
#include "ToolClock.h"

// A clock that sleeps not at all: each wait goes into the fake SDK's call log
// as ("<worker>", "Wait", "<milliseconds>"), in order with the camera calls.
// Installed for the life of the object.
class RecordingClock : public ToolClock {
public:
    RecordingClock() { SetToolClock(this); }
    ~RecordingClock() override { SetToolClock(nullptr); }

    bool WaitUnlessStopped(std::unique_lock<std::mutex>&, std::condition_variable&, std::chrono::milliseconds pause,
                           const std::function<bool()>& stopped, const char* who) override
    {
        fakesdk::LogTestEvent(who, "Wait", std::to_string(pause.count()));
        return stopped();
    }
};
