// The search object's paths that need no network: a search that cannot run
// still ends with exactly one done callback.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ZeroscanDiscover.h"

namespace {

struct Calls {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> done;
    std::vector<std::thread::id> doneThreads;
    int found = 0;
    int entered = 0; // done callbacks begun, nested ones included
    IDiscover* discover = nullptr;
    bool releaseInDone = false;
    bool startInDone = false;
    int startInDoneResult = -1;

    static void OnFound(DiscoverDeviceInfo*, void* user) { ++static_cast<Calls*>(user)->found; }
    static void OnDone(void* user, int count)
    {
        auto* c = static_cast<Calls*>(user);
        IDiscover* d = c->discover;
        bool first = c->entered++ == 0;
        if (first && c->startInDone)
            c->startInDoneResult = d->Start();
        bool release = false;
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            c->done.push_back(count);
            c->doneThreads.push_back(std::this_thread::get_id());
            release = c->releaseInDone;
            if (release)
                c->discover = nullptr;
            // Signalled under the lock: the waiter may destroy `c` as soon as
            // it sees the count, so nothing of it is touched after this block.
            c->cv.notify_all();
        }
        if (release)
            d->Release();
    }
    bool WaitDone(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return done.size() >= n; });
    }
};

// A window far longer than any wait below: a search that ends in time ended
// without it.
constexpr int kLongWindowMs = 60000;

IDiscover* Make(Calls* calls, bool failThreadStart = false)
{
    ZeroscanOptions o;
    o.windowMs = kLongWindowMs;
    o.failThreadStart = failThreadStart;
    calls->discover = new CZeroscanDiscover(o);
    calls->discover->SetCallbacks(&Calls::OnFound, &Calls::OnDone, calls);
    return calls->discover;
}

TEST(ZeroscanDiscover, SetLocalIpConvertsLikeInetAddr)
{
    Calls calls;
    IDiscover* d = Make(&calls);
    EXPECT_EQ(inet_addr("192.0.2.1"), d->SetLocalIP("192.0.2.1"));
    EXPECT_EQ(INADDR_NONE, d->SetLocalIP("not-an-address"));
    EXPECT_EQ(INADDR_NONE, d->SetLocalIP("192.0.2.256"));
    d->Release();
    EXPECT_TRUE(calls.done.empty());
}

TEST(ZeroscanDiscover, NoThreadEndsTheSearchOnTheCallingThread)
{
    for (bool releaseInDone : {false, true}) {
        Calls calls;
        calls.releaseInDone = releaseInDone;
        IDiscover* d = Make(&calls, true);
        d->SetLocalIP("192.0.2.1");
        EXPECT_EQ(0, d->Start());
        // Already reported when Start returns, once, with nothing found.
        EXPECT_EQ(std::vector<int>{0}, calls.done);
        EXPECT_EQ(std::this_thread::get_id(), calls.doneThreads[0]);
        EXPECT_EQ(0, calls.found);
        if (!releaseInDone)
            d->Release();
    }
}

TEST(ZeroscanDiscover, NoSocketEndsTheSearchAtOnceOnItsThread)
{
    Calls calls;
    IDiscover* d = Make(&calls);
    d->SetLocalIP("not-an-address"); // no socket can be made for it
    for (size_t n = 1; n <= 2; ++n) {
        EXPECT_NE(0, d->Start());
        ASSERT_TRUE(calls.WaitDone(n)) << n;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    d->Release();
    EXPECT_EQ((std::vector<int>{0, 0}), calls.done);
    EXPECT_NE(std::this_thread::get_id(), calls.doneThreads[0]);
    EXPECT_EQ(0, calls.found);
}

TEST(ZeroscanDiscover, StartInsideDoneEndsThatSearchAtOnce)
{
    Calls calls;
    calls.startInDone = true;
    IDiscover* d = Make(&calls);
    d->SetLocalIP("not-an-address");
    EXPECT_NE(0, d->Start());
    ASSERT_TRUE(calls.WaitDone(2));
    d->Release();
    EXPECT_EQ(0, calls.startInDoneResult);
    EXPECT_EQ((std::vector<int>{0, 0}), calls.done);
    EXPECT_EQ(calls.doneThreads[0], calls.doneThreads[1]); // nested inside the first
}

TEST(ZeroscanDiscover, ReleaseInsideDoneFreesTheObject)
{
    Calls calls;
    calls.releaseInDone = true;
    IDiscover* d = Make(&calls);
    d->SetLocalIP("not-an-address");
    EXPECT_NE(0, d->Start());
    ASSERT_TRUE(calls.WaitDone(1));
    // The search thread frees the object as it leaves; the leak checker
    // reports it at exit otherwise.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(nullptr, calls.discover);
}

} // namespace
