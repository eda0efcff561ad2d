// The search object's paths that need no network: a search that cannot run
// is not started, and nothing is called.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "ZeroscanDiscover.h"

namespace {

struct Calls {
    std::mutex mutex;
    std::vector<int> done;
    int found = 0;

    static void OnFound(DiscoverDeviceInfo*, void* user)
    {
        auto* c = static_cast<Calls*>(user);
        std::lock_guard<std::mutex> lock(c->mutex);
        ++c->found;
    }
    static void OnDone(void* user, int count)
    {
        auto* c = static_cast<Calls*>(user);
        std::lock_guard<std::mutex> lock(c->mutex);
        c->done.push_back(count);
    }
};

// Longer than any wait below: a search started by mistake could not end
// by itself in time.
constexpr int kLongWindowMs = 60000;

IDiscover* Make(Calls* calls, bool failThreadStart = false)
{
    ZeroscanOptions o;
    o.windowMs = kLongWindowMs;
    o.failThreadStart = failThreadStart;
    IDiscover* d = new CZeroscanDiscover(o);
    d->SetCallbacks(&Calls::OnFound, &Calls::OnDone, calls);
    return d;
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

// Start returns 0 and nothing comes, now or later; the same object may be
// asked again.
TEST(ZeroscanDiscover, SearchThatCannotRunIsNotStarted)
{
    struct Case {
        const char* what;
        const char* local;
        bool failThreadStart;
    } cases[] = {
        {"no search thread", "192.0.2.1", true},
        {"no socket for the address", "not-an-address", false},
    };
    for (const Case& c : cases) {
        Calls calls;
        IDiscover* d = Make(&calls, c.failThreadStart);
        d->SetLocalIP(c.local);
        EXPECT_EQ(0, d->Start()) << c.what;
        EXPECT_EQ(0, d->Start()) << c.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        d->Release();
        EXPECT_TRUE(calls.done.empty()) << c.what;
        EXPECT_EQ(0, calls.found) << c.what;
    }
}

} // namespace
