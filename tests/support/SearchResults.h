#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DiscoverDeviceInfo.h"
#include "IDiscover.h"

namespace camvane::test {

// Collects what one search object reports, from whatever thread it reports on.
struct SearchResults {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<DiscoverDeviceInfo> found;
    std::vector<int> done;

    static void OnFound(DiscoverDeviceInfo* info, void* user)
    {
        auto* r = static_cast<SearchResults*>(user);
        std::lock_guard<std::mutex> lock(r->mutex);
        r->found.push_back(*info);
    }
    static void OnDone(void* user, int count)
    {
        auto* r = static_cast<SearchResults*>(user);
        std::lock_guard<std::mutex> lock(r->mutex);
        r->done.push_back(count);
        r->cv.notify_all();
    }
    // Waits for the n-th done callback; false after 10 s.
    bool WaitDone(size_t n = 1)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return done.size() >= n; });
    }
    // The devices found from index `from` on, by MAC; a MAC found twice fails.
    std::map<std::string, DiscoverDeviceInfo> ByMac(size_t from = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::map<std::string, DiscoverDeviceInfo> out;
        for (size_t i = from; i < found.size(); ++i)
            EXPECT_TRUE(out.emplace(found[i].mac, found[i]).second) << "reported twice: " << found[i].mac;
        return out;
    }
};

// A search object of one library, wired to a SearchResults, on one interface.
template <IDiscover* (*Create)()>
struct SearchObject {
    IDiscover* discover = Create();
    SearchResults results;
    explicit SearchObject(const std::string& local = "192.0.2.1")
    {
        discover->SetCallbacks(&SearchResults::OnFound, &SearchResults::OnDone, &results);
        discover->SetLocalIP(local);
    }
    ~SearchObject()
    {
        if (discover)
            discover->Release();
    }
    SearchObject(const SearchObject&) = delete;
    SearchObject& operator=(const SearchObject&) = delete;
};

} // namespace camvane::test
