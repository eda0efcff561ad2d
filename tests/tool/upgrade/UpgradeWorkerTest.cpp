// The upgrade worker on its own thread: its stops, at every stage, and a new
// run after one. No widgets: the verdicts are collected under a lock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "FakeCameras.h"
#include "LoggingRealClock.h"
#include "RecordingClock.h"
#include "ToolTimings.h"
#include "UpgradeWorker.h"

namespace {

using namespace std::chrono_literals;

// Fixture: one fake camera, found by a search and logged in, and a worker whose verdict callback
// runs on the worker's thread. The callback appends to m_verdicts under m_mutex and wakes
// m_reported, so the test thread can read the verdicts or wait for them.
class UpgradeWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakesdk::Reset();
        // Default timings except the install wait; TearDown puts all defaults back for the next
        // test.
        ToolTimings timings;
        timings.upgradeInstallWait = 10min; // only a stop ends it in time
        SetToolTimings(timings);
        fakesdk::CameraSpec spec = CameraNumber(0);
        // A full run reads this version back, so its verdict is "Upgrade success!", as the second
        // run of AfterAStopTheNextRunGoesThroughAndReportsOnce expects.
        spec.firmwareAfterUpgrade = "V2.0.0";
        m_camera = &fakesdk::AddCamera(spec);
        ASSERT_TRUE(SearchNow());
        m_device = Manager()->FindDevice(MacOf(0));
        ASSERT_NE(m_device, nullptr);
        m_device->SetUserName("admin");
        m_device->SetPassword("secret");
        ASSERT_EQ(m_device->Login(), DEVICE_OK);
        // Drops the search and login calls, so every count in a test covers only what the worker
        // asked.
        fakesdk::ClearCalls();
        m_worker = std::make_unique<UpgradeWorker>([this](const QString& verdict) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_verdicts.push_back(verdict);
            m_reported.notify_all();
        });
    }
    void TearDown() override
    {
        // The worker goes first: its destruction joins its thread, so no thread still uses the
        // camera when timings and the fake SDK are reset.
        m_worker.reset();
        SetToolTimings(ToolTimings());
        fakesdk::Reset();
    }

    // A copy taken under the lock, so it can be compared while the worker may still push.
    std::vector<QString> Verdicts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_verdicts;
    }
    // Waits up to 10 s and returns false on timeout. The predicate is checked under the lock, so
    // verdicts reported before the wait began, and spurious wakeups, are handled.
    bool WaitForVerdicts(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_reported.wait_for(lock, 10s, [&] { return m_verdicts.size() >= count; });
    }

    const QString m_file = QStringLiteral("/proc/self/exe"); // any readable file
    fakesdk::Camera* m_camera = nullptr;
    IDevice* m_device = nullptr;
    std::unique_ptr<UpgradeWorker> m_worker;
    std::mutex m_mutex;
    std::condition_variable m_reported;
    std::vector<QString> m_verdicts;
};

// The logging clock records the wait before really waiting, so WaitForCalls proves the worker is
// inside its ten-minute wait when the stop comes.
TEST_F(UpgradeWorkerTest, AStopWakesTheInstallWaitAndNothingIsAskedOrReported)
{
    LoggingRealClock clock;
    m_worker->Begin(m_device, m_file);
    ASSERT_TRUE(fakesdk::WaitForCalls("Wait", 1, 5s, "UpgradeWorker"));
    m_worker->StopAndWait(); // would take ten minutes if the wait did not wake
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
    EXPECT_TRUE(Verdicts().empty());
}

// Hold blocks the upload until Release, so the stop arrives mid-upload. No logged wait then shows
// the stop is seen between the upload and the install wait.
TEST_F(UpgradeWorkerTest, AStopDuringTheUploadLetsItEndAndBeginsNoWait)
{
    RecordingClock clock;
    m_camera->Hold(fakesdk::Op::UpgradeFirmware);
    m_worker->Begin(m_device, m_file);
    ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 1, 5s));
    m_worker->Stop();
    m_camera->Release(fakesdk::Op::UpgradeFirmware);
    m_worker->JoinWithoutLimit();
    EXPECT_EQ(fakesdk::CountCalls("Wait", "UpgradeWorker"), 0u);
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
    EXPECT_TRUE(Verdicts().empty());
}

// The same worker object runs twice: two uploads but one version read, since the first run was
// stopped during its wait.
TEST_F(UpgradeWorkerTest, AfterAStopTheNextRunGoesThroughAndReportsOnce)
{
    LoggingRealClock realClock;
    m_worker->Begin(m_device, m_file);
    ASSERT_TRUE(fakesdk::WaitForCalls("Wait", 1, 5s, "UpgradeWorker"));
    m_worker->StopAndWait();

    RecordingClock clock; // replaces the real one for the second run
    m_worker->Begin(m_device, m_file);
    ASSERT_TRUE(WaitForVerdicts(1));
    m_worker->JoinWithoutLimit();
    EXPECT_EQ(Verdicts(), std::vector<QString>{QStringLiteral("Upgrade success!")});
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 2u);
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 1u);
}

// Destroying the worker must wake and join it; a version read after reset would mean the thread
// went on past its wait.
TEST_F(UpgradeWorkerTest, DestroyingTheWorkerDuringItsWaitJoinsIt)
{
    LoggingRealClock clock;
    m_worker->Begin(m_device, m_file);
    ASSERT_TRUE(fakesdk::WaitForCalls("Wait", 1, 5s, "UpgradeWorker"));
    m_worker.reset();
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
}

} // namespace
