// The fake SDK object and its searches, as the program's tests rely on them.
#include <atomic>
#include <future>

#include "FakeSdkTestSupport.h"
#include "IDiscoverResponser.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__; both
// branches define the same value, so a compiler that passes both checks redefines the macro
// identically, which the preprocessor accepts.
#define FAKESDK_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FAKESDK_TEST_ASAN 1
#endif

namespace fakesdk::test {
namespace {

// A listener that notes its calls, their thread and what the maps held then.
class Listener final : public IDiscoverResponser {
public:
    explicit Listener(IDeviceManager* manager) : m_manager(manager) {}
    // Runs on the search thread; it records that thread and the size of the same-segment map at
    // that moment, so a test can see whether the maps were already filled when listeners were
    // told.
    void OnSearchFinished() override
    {
        thread = std::this_thread::get_id();
        reachable = m_manager->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)->size();
        ++calls;
    }
    // Atomic because the search thread increments it while the test thread reads it.
    std::atomic<int> calls{0};
    std::thread::id thread;
    size_t reachable = 0;

private:
    IDeviceManager* m_manager;
};

using FakeSdkObject = FakeSdkTest;
using FakeSearch = FakeSdkTest;

// The factory hands out one object until it is released; Release also frees the devices a search
// made, and the next GetOrvCameraSDK starts with empty maps.
TEST_F(FakeSdkObject, OneObjectUntilReleasedThenANewOne)
{
    EXPECT_FALSE(SdkAlive());
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    ASSERT_NE(nullptr, sdk);
    EXPECT_EQ(sdk, OrvandelCameraSDKFactory::GetOrvCameraSDK());
    EXPECT_EQ(sdk->GetDeviceManager(), sdk->GetDeviceManager());
    EXPECT_TRUE(SdkAlive());
    AddCamera(CameraAt(10, "0002D1000010"));
    SearchAndWait();
    EXPECT_EQ(1, DevicesAlive());

    sdk->Release();
    EXPECT_FALSE(SdkAlive());
    EXPECT_EQ(0, DevicesAlive()); // the release takes the devices with it
    EXPECT_EQ(1u, CountCalls("Release", "CameraSDK"));

    IOrvandelCameraSDK* again = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(Manager()->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)->empty());
}

// Three cameras are added, but the hidden one has found = false, so a search yields two devices:
// one in the same-segment map and the one with sameSegment = false in the other.
TEST_F(FakeSearch, FillsBothMapsFromTheFoundCamerasAndTheModelsSet)
{
    AddCamera(CameraAt(10, "0002D1000010"));
    CameraSpec other = CameraAt(20, "0002D1000020");
    other.sameSegment = false;
    other.ownModel = true;
    AddCamera(other);
    CameraSpec hidden = CameraAt(30, "0002D1000030");
    hidden.found = false;
    AddCamera(hidden);
    SetFoundModels({"IPC-20"});
    Manager()->SetLocalIP("192.0.2.1");
    Manager()->AddOwnModel("IPC-20");

    SearchAndWait();
    DeviceMap* reachable = Manager()->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT);
    DeviceMap* diff = Manager()->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT);
    ASSERT_EQ(1u, reachable->size());
    ASSERT_EQ(1u, diff->size());
    EXPECT_EQ("192.0.2.10", reachable->at("0002D1000010")->GetIP());
    EXPECT_EQ(diff->at("0002D1000020"), Manager()->FindDevice("0002D1000020"));
    EXPECT_TRUE(Manager()->FindDevice("0002D1000020")->IsOwnModel());
    EXPECT_EQ(nullptr, Manager()->FindDevice("0002D1000030"));
    // Index 2 names neither of the two maps used here, and null is expected for it.
    EXPECT_EQ(nullptr, Manager()->GetDeviceMap(2));
    EXPECT_EQ(std::set<std::string>{"IPC-20"}, *Manager()->GetFoundModels());

    // What the program told the manager is in the log.
    EXPECT_EQ("192.0.2.1", CallsOf("SetLocalIP").at(0).args);
    EXPECT_EQ("IPC-20", CallsOf("AddOwnModel").at(0).args);
    // The three lookups are the two of 0002D1000020 and the one of 0002D1000030; at() on a map
    // does not go through FindDevice.
    EXPECT_EQ(3u, CountCalls("FindDevice"));
}

// A new search frees the devices of the previous one inside StartSearch, before it finds anything,
// so any IDevice pointer kept from the first search no longer points to a live device.
TEST_F(FakeSearch, SecondSearchDeletesTheFirstSearchsDevicesAtOnce)
{
    AddCamera(CameraAt(10, "0002D1000010"));
    AddCamera(CameraAt(11, "0002D1000011"));
    SearchAndWait();
    IDevice* first = Manager()->FindDevice("0002D1000010");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(2, DevicesAlive());

    // Holding the new search at the gate keeps it from refilling the maps, so the moment between
    // the deletion and the refill can be observed.
    HoldSearches();
    Manager()->StartSearch();
    // Gone before StartSearch returned, while the new search has found nothing yet.
    EXPECT_EQ(0, DevicesAlive());
    EXPECT_TRUE(Manager()->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)->empty());
    ReleaseSearches();
    // The log keeps OnSearchFinished entries from both searches, so the count to wait for is 2,
    // not 1.
    ASSERT_TRUE(WaitForSearches(2, 5s));
    EXPECT_EQ(2, DevicesAlive());
    EXPECT_NE(nullptr, Manager()->FindDevice("0002D1000010"));
}

#ifdef FAKESDK_TEST_ASAN
// The first sanitizer to see the freed device reports it: UBSan's check of the
// object's type, or AddressSanitizer.
TEST_F(FakeSearch, APointerKeptAcrossASearchIsASanitizerReport)
{
    // The threadsafe style runs the death-test statement in a freshly started process, because the
    // fake SDK has search threads running when the child would otherwise be forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddCamera(CameraAt(10, "0002D1000010"));
    // The second search frees the device behind stale, so the call through it is a use after free;
    // the pattern accepts the report of either sanitizer.
    EXPECT_DEATH(
        {
            SearchAndWait();
            IDevice* stale = Manager()->FindDevice("0002D1000010");
            SearchAndWait();
            stale->GetMAC();
        },
        "heap-use-after-free|invalid vptr");
}
#endif

// Registering the same listener twice still gives one call, an unregistered listener gets none,
// and the call arrives on a thread other than the test's.
TEST_F(FakeSearch, ListenersAreToldOnceOnTheSearchThreadWithTheMapsComplete)
{
    AddCamera(CameraAt(10, "0002D1000010"));
    Listener twice(Manager()), removed(Manager());
    Manager()->RegisterResponser(&twice);
    Manager()->RegisterResponser(&twice);
    Manager()->RegisterResponser(&removed);
    Manager()->UnregisterResponser(&removed);

    SearchAndWait();
    EXPECT_EQ(1, twice.calls);
    EXPECT_EQ(0, removed.calls);
    EXPECT_NE(std::this_thread::get_id(), twice.thread);
    // One same-segment device already counted inside the callback shows the maps are filled before
    // listeners are told.
    EXPECT_EQ(1u, twice.reachable);
    EXPECT_EQ(twice.thread, CallsOf("OnSearchFinished").at(0).thread);
}

// StartSearch returns at once even while searches are held, and its log entry counts as started;
// only the finish waits for ReleaseSearches.
TEST_F(FakeSearch, AHeldSearchReportsOnlyWhenReleasedAndADelayedOneNotBefore)
{
    AddCamera(CameraAt(10, "0002D1000010"));
    Listener listener(Manager());
    Manager()->RegisterResponser(&listener);

    HoldSearches();
    EXPECT_EQ(1, Manager()->StartSearch());
    EXPECT_EQ(1, SearchesStarted());
    // A 100 ms wait that fails shows the held search has not finished, because finishing is what
    // logs OnSearchFinished.
    EXPECT_FALSE(WaitForSearches(1, 100ms));
    EXPECT_EQ(0, listener.calls);
    ReleaseSearches();
    ASSERT_TRUE(WaitForSearches(1, 5s));
    EXPECT_EQ(1, listener.calls);

    SetSearchDelay(150ms);
    auto start = std::chrono::steady_clock::now();
    Manager()->StartSearch();
    ASSERT_TRUE(WaitForSearches(2, 5s));
    // The search delay is a lower bound: with 150 ms set, the finish cannot be seen sooner than
    // 150 ms after StartSearch.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_EQ(2, listener.calls);
}

TEST_F(FakeSearch, ReleasingTheSdkDuringAHeldSearchTellsNoListener)
{
    Listener listener(Manager());
    Manager()->RegisterResponser(&listener);
    HoldSearches();
    Manager()->StartSearch();
    // Release runs on its own thread and has to end within 5 s while the search is still held, so
    // the stop it sets must get the search out of the gate without ReleaseSearches; the search
    // then tells no listener.
    auto released = std::async(std::launch::async, [] { OrvandelCameraSDKFactory::GetOrvCameraSDK()->Release(); });
    ASSERT_EQ(std::future_status::ready, released.wait_for(5s));
    EXPECT_EQ(0, listener.calls);
    EXPECT_EQ(0u, CountCalls("OnSearchFinished"));
}

} // namespace
} // namespace fakesdk::test
