// One device's operations run one after another, whichever threads call them;
// different devices never wait for each other.
#include "DeviceSim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace device_test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kIp = "192.0.2.10";
const std::string kOtherIp = "192.0.2.11";
// The camera holds each answer back 300 ms (its delay counts each way).
const json kSlow = {{"delay_ms", 150}};
const int kAnswerDelayMs = 300;

class OperationLockTest : public DeviceSimTest {
protected:
    // When each of two overlapping operations returned.
    struct Ends {
        Clock::time_point first;
        Clock::time_point second;
    };

    // Runs first on a thread of its own and, as soon as its first request has
    // reached the camera at ip, second on another thread; while first still
    // runs, during() on this one.
    Ends Overlap(const std::string& ip, const std::function<void()>& first, const std::function<void()>& second,
                 const std::function<void(const std::atomic<bool>& firstDone)>& during = {})
    {
        Ends ends;
        std::atomic<bool> firstDone{false};
        std::thread a([&] {
            first();
            ends.first = Clock::now();
            firstDone = true;
        });
        Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
        while (Requests(ip).empty() && Clock::now() < giveUp)
            std::this_thread::sleep_for(milliseconds(5));
        std::thread b([&] {
            second();
            ends.second = Clock::now();
        });
        if (during)
            during(firstDone);
        a.join();
        b.join();
        return ends;
    }
};

TEST_F(OperationLockTest, OneDeviceRunsOneOperationAtATime)
{
    Start({Camera(kIp, kSlow)});
    DevicePtr d = LoggedIn(kIp);
    int refreshAll = -1, capabilities = -1;
    Ends ends = Overlap(
        kIp, [&] { refreshAll = d->RefreshAll(); }, [&] { capabilities = d->RefreshCapabilities(); },
        [&](const std::atomic<bool>& firstDone) {
            // The cached getters never wait for a running operation.
            EXPECT_EQ(d->GetIP(), kIp);
            EXPECT_TRUE(d->IsLoggedIn());
            EXPECT_EQ(d->GetFirmwareVersion(), "V1.0.0");
            std::string user;
            d->GetUserName(user);
            EXPECT_EQ(user, "admin");
            EXPECT_FALSE(firstDone);
        });
    EXPECT_EQ(refreshAll, 0);
    EXPECT_EQ(capabilities, 0);
    // The refresh's requests in one run, the capabilities request after them,
    EXPECT_EQ(Operations(kIp), (std::vector<std::string>{"GetHostname", "GetVideoFormat", "GetNetworkInterfaces",
                                                         "GetNetworkDefaultGateway", "GetDNS", "GetCapabilities"}));
    // and sent only once the refresh's last answer was in: its own answer
    // came a full delay after the refresh returned.
    EXPECT_GE(std::chrono::duration_cast<milliseconds>(ends.second - ends.first).count(), kAnswerDelayMs - 10);
}

TEST_F(OperationLockTest, TwoDevicesRunSideBySide)
{
    Start({Camera(kIp, kSlow), Camera(kOtherIp, kSlow)});
    DevicePtr one = LoggedIn(kIp);
    DevicePtr other = LoggedIn(kOtherIp);
    int refreshAll = -1, capabilities = -1;
    Ends ends = Overlap(
        kIp, [&] { refreshAll = one->RefreshAll(); }, [&] { capabilities = other->RefreshCapabilities(); });
    EXPECT_EQ(refreshAll, 0);
    EXPECT_EQ(capabilities, 0);
    // The other device's request went out while the first device's refresh
    // was still on its way, and was answered before that refresh ended.
    json log = Requests();
    auto otherAt = std::find_if(log.begin(), log.end(), [](const json& r) { return r["ip"] == kOtherIp; });
    auto lastOfOne = std::find_if(log.rbegin(), log.rend(), [](const json& r) { return r["ip"] == kIp; });
    ASSERT_NE(otherAt, log.end());
    ASSERT_NE(lastOfOne, log.rend());
    EXPECT_EQ((*otherAt)["op"], "GetCapabilities");
    EXPECT_EQ((*lastOfOne)["op"], "GetDNS");
    EXPECT_LT(otherAt - log.begin(), log.rend() - lastOfOne - 1);
    EXPECT_TRUE(ends.second < ends.first);
}

// An upgrade stopped while it waits for the camera's running operation ends
// then, without the camera being told, instead of after that operation.
TEST_F(OperationLockTest, AStopEndsAnUpgradesWaitForTheDevice)
{
    // Slow enough that the refresh outlasts the start of the upgrade's thread on a crowded machine.
    Start({Camera(kIp, {{"delay_ms", 1000}})});
    DevicePtr d = LoggedIn(kIp);
    const TempFile image("fw-lock-wait.bin", std::string(1000, 'x'));
    const std::wstring path(image.Path().begin(), image.Path().end());
    std::atomic<bool> stop{false};
    bool sending = false;
    int refreshAll = -1, upgrade = -1;
    size_t refreshRequestsBefore = 0; // of the refresh's five, when the upgrade returned
    Overlap(
        kIp, [&] { refreshAll = d->RefreshAll(); },
        [&] {
            upgrade = d->UpgradeFirmwareUnlessStopped(
                path, [&] { return stop.load(); }, [&](bool going) { sending = sending || going; });
            refreshRequestsBefore = Operations(kIp).size();
        },
        [&](const std::atomic<bool>&) { stop = true; });
    EXPECT_EQ(refreshAll, 0);
    EXPECT_EQ(upgrade, DEVICE_ERR_UPLOAD_FILE);
    EXPECT_FALSE(sending);
    EXPECT_LT(refreshRequestsBefore, 5u);
    const std::vector<std::string> ops = Operations(kIp);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "StartFirmwareUpgrade"), 0);
}

} // namespace
} // namespace device_test
