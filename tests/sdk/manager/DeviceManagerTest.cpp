#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "DeviceManager.h"
#include "FakeDevice.h"
#include "IDiscoverResponser.h"

namespace {

// A search object that plays back scripted records on a thread of its own.
class FakeSearch final : public IDiscover {
public:
    std::vector<DiscoverDeviceInfo> records;
    bool failStart = false;
    std::atomic<int> starts{0};
    std::string localIp;

    void Release() override
    {
        {
            std::lock_guard<std::mutex> lock(m_threadMutex);
            if (m_thread.joinable())
                m_thread.join();
        }
        delete this;
    }
    void SetCallbacks(DiscoverFoundCallback f, DiscoverDoneCallback d, void* u) override
    {
        m_found = f;
        m_done = d;
        m_user = u;
    }
    int Start() override
    {
        ++starts;
        if (failStart)
            return 0;
        // Start may come from another search's thread (the manager starts
        // WS-Discovery from the end of mDNS) and Release from the test's.
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_thread.joinable())
            m_thread.join();
        m_thread = std::thread([this] {
            for (DiscoverDeviceInfo r : records) // a copy: the callee may rewrite it
                m_found(&r, m_user);
            m_done(m_user, static_cast<int>(records.size()));
        });
        return 1;
    }
    uint32_t SetLocalIP(const std::string& ip) override
    {
        localIp = ip;
        return 0;
    }

private:
    ~FakeSearch() = default;
    std::mutex m_threadMutex;
    std::thread m_thread;
    DiscoverFoundCallback m_found = nullptr;
    DiscoverDoneCallback m_done = nullptr;
    void* m_user = nullptr;
};

// The fakes the backends hand out, reachable from the plain functions.
struct World {
    FakeSearch* mdns = nullptr;
    FakeSearch* onvif = nullptr;
    bool noMdns = false, noOnvif = false;
    int created = 0, destroyed = 0;
};
World* g_world = nullptr;

DeviceBackends FakeBackends()
{
    DeviceBackends b;
    b.createMdnsSearch = []() -> IDiscover* { return g_world->noMdns ? nullptr : (g_world->mdns = new FakeSearch); };
    b.createOnvifSearch = []() -> IDiscover* { return g_world->noOnvif ? nullptr : (g_world->onvif = new FakeSearch); };
    b.createDevice = [](const DiscoverDeviceInfo& r) -> IDevice* {
        ++g_world->created;
        return new FakeDevice(r);
    };
    b.destroyDevice = [](IDevice* d) {
        ++g_world->destroyed;
        delete static_cast<FakeDevice*>(d);
    };
    return b;
}

struct Listener final : IDiscoverResponser {
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    void OnSearchFinished() override
    {
        std::lock_guard<std::mutex> lock(m);
        ++calls;
        cv.notify_all();
    }
    bool WaitCalls(int n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(5), [&] { return calls >= n; });
    }
};

DiscoverDeviceInfo Record(const std::string& mac, const std::string& ip, const std::string& model, bool same = true)
{
    DiscoverDeviceInfo r;
    r.mac = mac;
    r.ip = ip;
    r.model = model;
    r.sameSegment = same;
    return r;
}

class DeviceManagerTest : public ::testing::Test {
protected:
    World world;
    Listener listener;
    DeviceManager* manager = nullptr;

    void SetUp() override
    {
        g_world = &world;
        manager = new DeviceManager(FakeBackends());
        manager->RegisterResponser(&listener);
    }
    void TearDown() override
    {
        delete manager;
        EXPECT_EQ(world.created, world.destroyed); // every device is freed
        g_world = nullptr;
    }
    // Runs one search with these scripts; the first one creates the fakes,
    // so it is preceded by an empty search.
    void Search(std::vector<DiscoverDeviceInfo> mdns, std::vector<DiscoverDeviceInfo> onvif)
    {
        if (!world.mdns) {
            manager->StartSearch();
            ASSERT_TRUE(listener.WaitCalls(1));
            listener.calls = 0;
        }
        world.mdns->records = std::move(mdns);
        world.onvif->records = std::move(onvif);
        int before = listener.calls;
        manager->StartSearch();
        ASSERT_TRUE(listener.WaitCalls(before + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a second call would show here
    }
    IDevice* Same(const std::string& mac) { return Lookup(DEVICE_MAP_SAME_SEGMENT, mac); }
    IDevice* Diff(const std::string& mac) { return Lookup(DEVICE_MAP_DIFF_SEGMENT, mac); }
    IDevice* Lookup(int which, const std::string& mac)
    {
        DeviceMap* map = manager->GetDeviceMap(which);
        auto it = map->find(mac);
        return it == map->end() ? nullptr : it->second;
    }
};

TEST_F(DeviceManagerTest, OwnModelRules)
{
    manager->AddOwnModel("Y2");
    Search({Record("000000000001", "192.0.2.1", "Orvandel-"), Record("000000000002", "192.0.2.2", "Orvandel-X1"),
            Record("000000000003", "192.0.2.3", "Y2"), Record("000000000004", "192.0.2.4", "Z3"),
            Record("000000000005", "192.0.2.5", "ABOrvandel-C")},
           {});
    EXPECT_EQ(nullptr, manager->FindDevice("000000000001")); // the bare prefix makes no device
    auto* x1 = static_cast<FakeDevice*>(Same("000000000002"));
    ASSERT_NE(nullptr, x1);
    EXPECT_EQ("X1", x1->record.model);
    EXPECT_TRUE(x1->record.ownModel);
    EXPECT_TRUE(static_cast<FakeDevice*>(Same("000000000003"))->record.ownModel);
    EXPECT_FALSE(static_cast<FakeDevice*>(Same("000000000004"))->record.ownModel);
    auto* mid = static_cast<FakeDevice*>(Same("000000000005"));
    EXPECT_EQ("ABOrvandel-C", mid->record.model);
    EXPECT_FALSE(mid->record.ownModel);
    EXPECT_EQ((std::set<std::string>{"X1", "Y2"}), *manager->GetFoundModels());
}

TEST_F(DeviceManagerTest, SegmentAndReplacementRules)
{
    Search({Record("00000000000a", "192.0.2.10", "M"),           // first answer wins...
            Record("00000000000b", "169.254.1.1", "M", false)},  // other segment first
           {Record("00000000000a", "192.0.2.99", "M"),           // ...over the second
            Record("00000000000c", "192.0.2.10", "M"),           // same address, other MAC: dropped
            Record("00000000000b", "192.0.2.11", "M"),           // now seen on the local segment
            Record("00000000000a", "169.254.1.2", "M", false)}); // local first: stays local
    ASSERT_NE(nullptr, Same("00000000000a"));
    EXPECT_EQ("192.0.2.10", Same("00000000000a")->GetIP());
    EXPECT_EQ(nullptr, manager->FindDevice("00000000000c"));
    ASSERT_NE(nullptr, Same("00000000000b"));
    EXPECT_EQ(nullptr, Diff("00000000000b"));
    EXPECT_EQ(nullptr, Diff("00000000000a"));
    EXPECT_EQ(2u, manager->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)->size());
    EXPECT_TRUE(manager->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT)->empty());
    EXPECT_EQ(3, world.created);
    EXPECT_EQ(1, world.destroyed); // the replaced other-segment device
    EXPECT_EQ(nullptr, manager->GetDeviceMap(2));
}

// A host on the link may answer with a camera's MAC before the camera does:
// the first claim keeps the row, and every refused claim from another
// address is named on standard error, once.
TEST_F(DeviceManagerTest, SecondAddressClaimingAMacIsRefusedAndNamed)
{
    testing::internal::CaptureStderr();
    Search({Record("0012c000020a", "192.0.2.66", "M"),         // the impostor, by mDNS
            Record("00000000000d", "169.254.1.4", "M", false), // other segment
            Record("0000000000e1", "192.0.2.30", "M")},
           {Record("0012c000020a", "192.0.2.10", "M"),         // the camera, by WS-Discovery
            Record("0000000000e1", "192.0.2.30", "M"),         // one device answering both searches
            Record("00000000000d", "169.254.1.5", "M", false), // a second claim on the other segment
            Record("0012c000020a", "169.254.1.6", "M", false), // and one from there
            Record("0000000000f\x1b[2J", "192.0.2.40", "M"), Record("0000000000f\x1b[2J", "192.0.2.41", "M")});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ("192.0.2.66", Same("0012c000020a")->GetIP());
    EXPECT_EQ("169.254.1.4", Diff("00000000000d")->GetIP());
    EXPECT_EQ(log, "camvane: MAC 0012c000020a claimed by a second address: kept 192.0.2.66, refused 192.0.2.10\n"
                   "camvane: MAC 00000000000d claimed by a second address: kept 169.254.1.4, refused 169.254.1.5\n"
                   "camvane: MAC 0012c000020a claimed by a second address: kept 192.0.2.66, refused 169.254.1.6\n"
                   "camvane: MAC 0000000000f\\x1b[2J claimed by a second address: kept 192.0.2.40, refused "
                   "192.0.2.41\n");
}

TEST_F(DeviceManagerTest, NewSearchDeletesTheOldDevicesAndListenerIsToldOnce)
{
    manager->RegisterResponser(&listener); // twice: still told once
    manager->SetLocalIP("192.0.2.1");
    Search({Record("000000000001", "192.0.2.1", "M")}, {Record("000000000002", "192.0.2.2", "M")});
    EXPECT_EQ(1, listener.calls);
    EXPECT_EQ("192.0.2.1", world.mdns->localIp);
    EXPECT_EQ("192.0.2.1", world.onvif->localIp);
    int createdBefore = world.created;
    Search({}, {});
    EXPECT_EQ(2, listener.calls);
    EXPECT_EQ(createdBefore, world.destroyed);
    EXPECT_EQ(nullptr, manager->FindDevice("000000000001"));
    manager->UnregisterResponser(&listener);
    manager->StartSearch();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(2, listener.calls);
}

TEST_F(DeviceManagerTest, FailingOrMissingSearchesStillEndTheSearch)
{
    struct Case {
        bool noMdns, noOnvif, mdnsFails, onvifFails;
    };
    for (Case c : {Case{true, true, false, false}, Case{true, false, false, false}, Case{false, true, false, false},
                   Case{false, false, true, false}, Case{false, false, false, true}, Case{false, false, true, true}}) {
        World w;
        w.noMdns = c.noMdns;
        w.noOnvif = c.noOnvif;
        g_world = &w;
        Listener told;
        {
            DeviceManager m(FakeBackends());
            m.RegisterResponser(&told);
            m.StartSearch(); // creates the search objects; they find nothing
            ASSERT_TRUE(told.WaitCalls(1));
            if (w.mdns)
                w.mdns->failStart = c.mdnsFails;
            if (w.onvif)
                w.onvif->failStart = c.onvifFails;
            m.StartSearch();
            ASSERT_TRUE(told.WaitCalls(2));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(2, told.calls);
            if (w.onvif && w.mdns) {
                EXPECT_EQ(2, w.onvif->starts.load()); // started once per search, after mDNS
            }
        }
        g_world = &world;
    }
}

// Holds the walk over the listeners inside its call until it is let go.
struct HoldingListener final : IDiscoverResponser {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, go = false;
    void OnSearchFinished() override
    {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return go; });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(5), [&] { return entered; });
    }
    void Go()
    {
        std::lock_guard<std::mutex> lock(m);
        go = true;
        cv.notify_all();
    }
};

// Counts its calls, and those that came after `*after` was set.
struct CountingListener final : IDiscoverResponser {
    std::atomic<bool>* after = nullptr;
    std::atomic<int> calls{0}, callsAfter{0};
    void OnSearchFinished() override
    {
        ++calls;
        if (after && *after)
            ++callsAfter;
    }
};

// The caller unregisters the listener being called, or destroys the manager,
// while the search thread is inside the walk: that waits for the walk, and no
// listener is called once it has returned.
TEST(DeviceManagerListeners, UnregisterOrDestroyDuringTheWalkWaitsForIt)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "unregister");
        World w;
        g_world = &w;
        auto* m = new DeviceManager(FakeBackends());
        HoldingListener holding;
        CountingListener counting;
        std::atomic<bool> returned{false};
        counting.after = &returned;
        m->RegisterResponser(&holding);
        m->RegisterResponser(&counting);
        m->StartSearch();
        ASSERT_TRUE(holding.WaitEntered());
        std::thread caller([&] {
            if (destroy) {
                delete m;
            } else {
                m->UnregisterResponser(&holding);
                m->UnregisterResponser(&counting);
            }
            returned = true;
        });
        // Time for the caller to act while the walk is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holding.Go();
        caller.join();
        EXPECT_EQ(1, counting.calls.load()); // the walk began before the caller acted
        EXPECT_EQ(0, counting.callsAfter.load());
        if (!destroy)
            delete m;
        EXPECT_EQ(w.created, w.destroyed);
        g_world = nullptr;
    }
}

// A listener may unregister itself and others from inside its call.
TEST(DeviceManagerListeners, ListenerUnregistersFromItsOwnCall)
{
    World w;
    g_world = &w;
    struct SelfRemoving final : IDiscoverResponser {
        DeviceManager* manager = nullptr;
        IDiscoverResponser* other = nullptr;
        Listener told;
        void OnSearchFinished() override
        {
            manager->UnregisterResponser(this);
            manager->UnregisterResponser(other);
            told.OnSearchFinished();
        }
    };
    {
        DeviceManager m(FakeBackends());
        SelfRemoving first;
        CountingListener second;
        first.manager = &m;
        first.other = &second;
        m.RegisterResponser(&first);
        m.RegisterResponser(&second);
        m.StartSearch();
        ASSERT_TRUE(first.told.WaitCalls(1));
        m.StartSearch();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(1, first.told.calls);
        EXPECT_EQ(0, second.calls.load()); // removed before its turn
    }
    g_world = nullptr;
}

} // namespace
