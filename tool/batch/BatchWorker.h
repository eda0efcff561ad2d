#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The thread of one batch of a batch tab. The tab owns it: a batch is started
// from the GUI thread with everything it needs copied into its body, and the
// tab stops and joins it before it lets go of the cameras or is destroyed.
class BatchWorker {
public:
    BatchWorker() = default;
    ~BatchWorker();
    BatchWorker(const BatchWorker&) = delete;
    BatchWorker& operator=(const BatchWorker&) = delete;

    // Joins the previous batch's thread (it has delivered its last result
    // already) and runs `body` on a new one.
    void Start(std::function<void(BatchWorker&)> body);
    // Asks the running body to end and waits until its thread has ended.
    void StopAndJoin();

    // For the body: whether it has been asked to end.
    bool StopRequested();
    // For the body: waits `pause` through the tool clock, or less when asked
    // to end; returns whether it has been asked to end.
    bool Wait(std::chrono::milliseconds pause, const char* who);

private:
    void Join();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
