// The one IDiscover contract, held against both search libraries through their
// exported factories, inside the sandbox with the camera simulator:
// Start non-zero: found callbacks, then exactly one done, all on the search's
// own thread; Start 0: no callback, now or later; Release during a search or
// from inside either callback: no done, no callback after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "CreateDiscover.h"
#include "CreateZeroscanDiscover.h"
#include "SimControl.h"

// The two factories, outside the unnamed namespace so that the cases are
// listed under the libraries' plain names.
struct Probemux {
    static IDiscover* Create() { return CreateONIFDiscoverObject(); }
};
struct Zeroscan {
    static IDiscover* Create() { return CreateDiscoverObject(); }
};

namespace {

using camvane::test::SimControl;
using nlohmann::json;

struct LibraryName {
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same<T, Probemux>::value ? "Probemux" : "Zeroscan";
    }
};

// Longer than any search window (Probemux's is 2 to about 4 s): a callback
// that was going to come has come by then.
constexpr auto kLongerThanAWindow = std::chrono::milliseconds(4500);

// Two cameras that answer both searches at once.
json Cameras()
{
    json cams = json::array();
    for (const char* last : {"50", "51"})
        cams.push_back({{"ip", std::string("192.0.2.") + last},
                        {"mac", std::string("0012aabbcc") + last},
                        {"discovery", {{"delay_ms", 0}}},
                        {"mdns", {{"delay_ms", 0}}}});
    return cams;
}

// Every callback of one search object, in order, with its thread. Optionally
// releases the object from inside the first found or the done callback.
struct Events {
    enum Kind { kFound, kDone };
    struct Event {
        Kind kind;
        std::thread::id thread;
        int count;
        bool afterRelease;
    };

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Event> events;
    IDiscover* discover = nullptr;
    bool releaseInFound = false, releaseInDone = false, startInDone = false;
    bool released = false;
    int startInDoneResult = -1;

    static void OnFound(DiscoverDeviceInfo*, void* user) { static_cast<Events*>(user)->On(kFound, 0); }
    static void OnDone(void* user, int count) { static_cast<Events*>(user)->On(kDone, count); }

    void On(Kind kind, int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        events.push_back({kind, std::this_thread::get_id(), count, released});
        if (kind == kDone && startInDone && startInDoneResult == -1) {
            lock.unlock();
            int r = discover->Start(); // outside the lock: a wrong callback would come back here
            lock.lock();
            startInDoneResult = r;
        }
        bool release = !released && ((kind == kFound && releaseInFound) || (kind == kDone && releaseInDone));
        if (release) {
            released = true;
            discover->Release();
            discover = nullptr;
        }
        cv.notify_all();
    }

    bool WaitFor(Kind kind)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const Event& e : events)
                if (e.kind == kind)
                    return true;
            return false;
        });
    }
    std::vector<Event> Snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    // The events so far, forgotten here.
    std::vector<Event> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Event> out;
        out.swap(events);
        return out;
    }
};

template <typename Library>
class SearchContract : public ::testing::Test {
protected:
    SimControl sim;
    Events events;

    void SetUp() override { sim.SetCameras(Cameras()); }
    void TearDown() override
    {
        if (events.discover)
            events.discover->Release();
    }
    IDiscover* Make()
    {
        events.discover = Library::Create();
        EXPECT_NE(nullptr, events.discover);
        events.discover->SetCallbacks(&Events::OnFound, &Events::OnDone, &events);
        events.discover->SetLocalIP(camvane::test::ToolAddress());
        return events.discover;
    }
};

using Libraries = ::testing::Types<Probemux, Zeroscan>;
TYPED_TEST_SUITE(SearchContract, Libraries, LibraryName);

// Found callbacks, then one done with their number, last, on one thread that
// is not the caller's; two searches in a row of one object alike.
TYPED_TEST(SearchContract, DoneComesOnceAndLastOnTheSearchThread)
{
    IDiscover* d = this->Make();
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        ASSERT_NE(0, d->Start());
        ASSERT_TRUE(this->events.WaitFor(Events::kDone));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a late callback would show here
        std::vector<Events::Event> mine = this->events.Take();
        ASSERT_GE(mine.size(), 3u); // both cameras, then done
        const std::thread::id searchThread = mine.front().thread;
        EXPECT_NE(std::this_thread::get_id(), searchThread);
        int found = 0;
        for (size_t i = 0; i + 1 < mine.size(); ++i) {
            EXPECT_EQ(Events::kFound, mine[i].kind) << i;
            EXPECT_EQ(searchThread, mine[i].thread) << i;
            ++found;
        }
        EXPECT_EQ(Events::kDone, mine.back().kind);
        EXPECT_EQ(searchThread, mine.back().thread);
        EXPECT_EQ(found, mine.back().count);
    }
}

// No descriptor left for the search's socket: Start returns 0 and nothing is
// ever called. The object is left as it was: the next Start searches.
TYPED_TEST(SearchContract, StartThatFailsCallsNothing)
{
    IDiscover* d = this->Make();
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
    int next = open("/dev/null", O_RDONLY | O_CLOEXEC); // the lowest free descriptor
    ASSERT_GE(next, 0);
    close(next);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(next);
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &low));
    int handle = d->Start();
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &saved));
    EXPECT_EQ(0, handle);
    std::this_thread::sleep_for(kLongerThanAWindow);
    EXPECT_TRUE(this->events.Snapshot().empty());

    ASSERT_NE(0, d->Start());
    ASSERT_TRUE(this->events.WaitFor(Events::kDone));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int done = 0;
    for (const Events::Event& e : this->events.Snapshot())
        done += e.kind == Events::kDone;
    EXPECT_EQ(1, done);
}

// Start from inside the search's own done callback cannot wait for that
// search: it returns 0 and brings no callback.
TYPED_TEST(SearchContract, StartFromInsideDoneReturnsZeroAndCallsNothing)
{
    this->events.startInDone = true;
    IDiscover* d = this->Make();
    ASSERT_NE(0, d->Start());
    ASSERT_TRUE(this->events.WaitFor(Events::kDone));
    {
        // The done event is recorded before its Start is made.
        std::unique_lock<std::mutex> lock(this->events.mutex);
        ASSERT_TRUE(this->events.cv.wait_for(lock, std::chrono::seconds(30),
                                             [&] { return this->events.startInDoneResult != -1; }));
    }
    std::this_thread::sleep_for(kLongerThanAWindow);
    std::vector<Events::Event> all = this->events.Snapshot();
    EXPECT_EQ(0, this->events.startInDoneResult);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(Events::kDone, all.back().kind);
    int done = 0;
    for (const Events::Event& e : all)
        done += e.kind == Events::kDone;
    EXPECT_EQ(1, done);
}

// Release from inside a found or the done callback neither deadlocks nor
// leaves the object behind (the leak checker sees that at exit), and nothing
// is called after it: not the second camera, not done.
TYPED_TEST(SearchContract, ReleaseFromInsideEitherCallback)
{
    for (bool inDone : {false, true}) {
        SCOPED_TRACE(inDone ? "in done" : "in found");
        Events events;
        events.releaseInFound = !inDone;
        events.releaseInDone = inDone;
        events.discover = TypeParam::Create();
        ASSERT_NE(nullptr, events.discover);
        events.discover->SetCallbacks(&Events::OnFound, &Events::OnDone, &events);
        events.discover->SetLocalIP(camvane::test::ToolAddress());
        ASSERT_NE(0, events.discover->Start());
        ASSERT_TRUE(events.WaitFor(inDone ? Events::kDone : Events::kFound));
        // The search thread frees the object as it leaves; give it that moment
        // and the rest of the window.
        std::this_thread::sleep_for(inDone ? std::chrono::milliseconds(300) : kLongerThanAWindow);
        std::vector<Events::Event> all = events.Snapshot();
        ASSERT_FALSE(all.empty());
        for (const Events::Event& e : all)
            EXPECT_FALSE(e.afterRelease) << (e.kind == Events::kDone ? "done" : "found") << " after Release";
        if (!inDone) {
            for (const Events::Event& e : all)
                EXPECT_EQ(Events::kFound, e.kind);
        }
    }
}

// Release from another thread while the search runs ends it without its
// done callback, also when the window ends while Release waits.
TYPED_TEST(SearchContract, ReleaseDuringTheSearchEndsItWithoutDone)
{
    this->sim.SetCameras(json::array()); // a quiet network: Probemux's loop sleeps through its window
    IDiscover* d = this->Make();
    ASSERT_NE(0, d->Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    d->Release();
    this->events.discover = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(this->events.Snapshot().empty());
}

} // namespace
