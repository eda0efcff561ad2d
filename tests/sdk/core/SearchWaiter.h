#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "IDiscoverResponser.h"

// A search listener that lets a thread wait for the end of a search.
class SearchWaiter final : public IDiscoverResponser {
public:
    void OnSearchFinished() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_finished;
        m_cv.notify_all();
    }
    // Waits until n searches have finished; false after `limit`.
    bool Wait(int n, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, limit, [&] { return m_finished >= n; });
    }
    int Finished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_finished = 0;
};
