#pragma once

#include <memory>
#include <thread>

namespace ORVAVPLAY {

// A system thread that runs one delegate's Run and ends when Run returns.
class PlatformThread {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void Run() = 0;
    };

    // Null when the thread cannot be started.
    static std::unique_ptr<PlatformThread> Create(Delegate* delegate);
    ~PlatformThread();
    void Join();

private:
    PlatformThread() = default;
    std::thread thread_;
};

} // namespace ORVAVPLAY
