// The login run: 13 workers, hand-out in MAC order to the lowest-numbered idle
// worker, results in the process-wide lists, stop and the run's own copies.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <ctime>
#include <functional>
#include <future>
#include <numeric>

#include "ConnectThread.h"
#include "DeviceLists.h"
#include "FakeCameras.h"
#include "IDevice.h"

namespace {

using namespace std::chrono_literals;

class LoginWorkersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakesdk::Reset();
        ClearDeviceLists();
        QObject::connect(
            &m_run, &ConnectThread::SigEndHandleAllDevice, &m_receiver, [this] { ++m_ends; }, Qt::QueuedConnection);
        m_run.SetLoginInfo(QStringLiteral("admin"), QStringLiteral("secret"));
    }
    void TearDown() override
    {
        for (fakesdk::Camera* camera : m_cameras) {
            camera->ReleaseAll();
        }
        m_run.JoinWithoutLimit();
        ClearDeviceLists();
        fakesdk::Reset();
    }

    void AddCameras(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_cameras.push_back(&fakesdk::AddCamera(CameraNumber(i)));
        }
    }

    // A run over `count` cameras that hold their `op`, once `busy` of them are in it.
    void StartHolding(int count, fakesdk::Op op, size_t busy)
    {
        AddCameras(count);
        ASSERT_TRUE(SearchNow());
        for (fakesdk::Camera* camera : m_cameras) {
            camera->Hold(op);
        }
        m_run.SetDeviceMap(SameSegmentMap());
        m_run.Start();
        ASSERT_TRUE(fakesdk::WaitForCalls(fakesdk::OpName(op), busy, 30s));
    }
    // A run over `count` cameras whose logins are held, once all 13 workers are busy.
    void StartWithLoginsHeld(int count) { StartHolding(count, fakesdk::Op::Login, 13); }

    void ReleaseLogins()
    {
        for (fakesdk::Camera* camera : m_cameras) {
            camera->Release(fakesdk::Op::Login);
        }
    }

    // Stops the run, lets `answer` release what the cameras hold, and waits
    // for the run's end; should it hang on a held call, every call is let go
    // before the join is waited for.
    void StopThenJoin(const std::function<void()>& answer)
    {
        m_run.Stop();
        answer();
        std::future<void> joined = std::async(std::launch::async, [this] { m_run.JoinWithoutLimit(); });
        struct LetGo {
            std::vector<fakesdk::Camera*>& cameras;
            ~LetGo()
            {
                for (fakesdk::Camera* camera : cameras) {
                    camera->ReleaseAll();
                }
            }
        } letGo{m_cameras};
        ASSERT_EQ(joined.wait_for(30s), std::future_status::ready) << "the run waited for a camera after the stop";
    }

    // One whole run over the devices of the last search.
    void RunToEnd()
    {
        m_run.SetDeviceMap(SameSegmentMap());
        m_run.Start();
        m_run.JoinWithoutLimit();
        QCoreApplication::processEvents();
    }

    static std::vector<std::string> MacsOf(const std::list<IDevice*>& devices)
    {
        std::vector<std::string> macs;
        for (IDevice* device : devices) {
            macs.push_back(device->GetMAC());
        }
        return macs;
    }

    ConnectThread m_run;
    QObject m_receiver;
    int m_ends = 0;
    std::vector<fakesdk::Camera*> m_cameras;
};

TEST_F(LoginWorkersTest, EmptyMapEndsAtOnceWithTheSignal)
{
    ASSERT_TRUE(SearchNow());
    RunToEnd();
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(fakesdk::CountCalls("Login"), 0u);
    EXPECT_TRUE(m_run.HandOutOrder().empty());
    EXPECT_TRUE(DeviceListsSnapshot().empty());
}

TEST_F(LoginWorkersTest, ThirteenAtOnceTheRestGoToTheFirstFreeWorker)
{
    ASSERT_NO_FATAL_FAILURE(StartWithLoginsHeld(15));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fakesdk::CountCalls("Login"), 13u);
    std::vector<int> firstThirteen(13);
    std::iota(firstThirteen.begin(), firstThirteen.end(), 1);
    EXPECT_EQ(m_run.HandOutOrder(), firstThirteen);

    // The dispatcher blocks for a worker without using the processor.
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 0.05);

    m_cameras[8]->Release(fakesdk::Op::Login); // worker 9 becomes free first
    ASSERT_TRUE(fakesdk::WaitForCalls("Login", 14, 5s));
    EXPECT_EQ(fakesdk::CallsOf("Login").back().object, MacOf(13));
    m_cameras[2]->Release(fakesdk::Op::Login); // then worker 3
    ASSERT_TRUE(fakesdk::WaitForCalls("Login", 15, 5s));
    EXPECT_EQ(fakesdk::CallsOf("Login").back().object, MacOf(14));
    std::vector<int> expected = firstThirteen;
    expected.push_back(9);
    expected.push_back(3);
    EXPECT_EQ(m_run.HandOutOrder(), expected);
    EXPECT_EQ(m_ends, 0);

    ReleaseLogins();
    m_run.JoinWithoutLimit();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(g_connectedDevices.size(), 15u);
    EXPECT_TRUE(g_failedDevices.empty());
}

TEST_F(LoginWorkersTest, ConnectedListIsAscendingByVersionText)
{
    // Recorded in this order, one after the other.
    const struct {
        const char* name;
        std::vector<std::string> versions;
        std::vector<int> expected; // indexes into versions, front to back
    } cases[] = {
        {"text order, not numbers", {"V1.9", "V1.10"}, {1, 0}},
        {"equal texts: the later first", {"V2.0", "V2.0", "V2.0"}, {2, 1, 0}},
        {"a prefix is smaller", {"V1.0.1", "V1.0"}, {1, 0}},
        {"bytes compare unsigned", {"V\xC3\xA9", "VZ"}, {1, 0}},
        {"descending input", {"V3", "V1"}, {1, 0}},
    };
    int fake[8] = {};
    for (const auto& c : cases) {
        ClearDeviceLists();
        std::lock_guard<std::mutex> lock(g_deviceListMutex);
        for (size_t i = 0; i < c.versions.size(); ++i) {
            // Never dereferenced: the lists only compare and keep pointers.
            AddConnectedDevice(reinterpret_cast<IDevice*>(&fake[i]), c.versions[i]);
        }
        AddConnectedDevice(reinterpret_cast<IDevice*>(&fake[0]), "V0"); // listed already: no change
        std::vector<IDevice*> expected;
        for (int index : c.expected) {
            expected.push_back(reinterpret_cast<IDevice*>(&fake[index]));
        }
        EXPECT_EQ(std::vector<IDevice*>(g_connectedDevices.begin(), g_connectedDevices.end()), expected) << c.name;
    }
    ClearDeviceLists();
}

TEST_F(LoginWorkersTest, RunSortsCamerasByTheirFirmwareText)
{
    AddCameras(3);
    m_cameras[0]->Change([](fakesdk::CameraSpec& spec) { spec.firmwareVersion = "V1.9"; });
    m_cameras[1]->Change([](fakesdk::CameraSpec& spec) { spec.firmwareVersion = "V1.10"; });
    m_cameras[2]->Change([](fakesdk::CameraSpec& spec) { spec.firmwareVersion = "V1.10"; });
    m_cameras[2]->Hold(fakesdk::Op::Login); // recorded last
    ASSERT_TRUE(SearchNow());
    m_run.SetDeviceMap(SameSegmentMap());
    m_run.Start();
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshAll", 2, 5s));
    // The first two are listed after their refresh, before the third may be.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            std::lock_guard<std::mutex> lock(g_deviceListMutex);
            return g_connectedDevices.size() == 2;
        },
        30000));
    m_cameras[2]->Release(fakesdk::Op::Login);
    m_run.JoinWithoutLimit();
    EXPECT_EQ(MacsOf(g_connectedDevices), (std::vector<std::string>{MacOf(2), MacOf(1), MacOf(0)}));
}

TEST_F(LoginWorkersTest, FailuresAreListedOnceAndLeaveTheListOnSuccess)
{
    fakesdk::CameraSpec spec = CameraNumber(0);
    spec.userName = "admin";
    spec.password = "right";
    fakesdk::AddCamera(spec);
    ASSERT_TRUE(SearchNow());
    m_run.SetLoginInfo(QStringLiteral("admin"), QStringLiteral("wrong"));
    RunToEnd();
    RunToEnd();
    EXPECT_EQ(MacsOf(g_failedDevices), std::vector<std::string>{MacOf(0)});
    EXPECT_TRUE(g_connectedDevices.empty());
    EXPECT_EQ(fakesdk::CallsOf("SetConnectState", MacOf(0)).back().args, "2");

    m_run.SetLoginInfo(QStringLiteral("admin"), QStringLiteral("right"));
    RunToEnd();
    EXPECT_TRUE(g_failedDevices.empty());
    EXPECT_EQ(MacsOf(g_connectedDevices), std::vector<std::string>{MacOf(0)});
    EXPECT_EQ(m_ends, 3);

    // Logged in: another password changes nothing and makes no new login.
    const size_t logins = fakesdk::CountCalls("Login");
    m_run.SetLoginInfo(QStringLiteral("admin"), QStringLiteral("other"));
    RunToEnd();
    EXPECT_EQ(fakesdk::CountCalls("Login"), logins);
    EXPECT_EQ(fakesdk::CallsOf("SetPassword", MacOf(0)).size(), 3u);
    EXPECT_EQ(fakesdk::CallsOf("SetConnectState", MacOf(0)).back().args, "1");
    EXPECT_EQ(MacsOf(g_connectedDevices), std::vector<std::string>{MacOf(0)});
}

// A stop (a Refresh or a close) while every worker waits for a camera's
// first answer: no camera is handed out after it, and each login under way
// ends after the request it is in, without writing the name back and without
// the refresh that follows a login, so the run ends although every camera
// would hold its next call.
TEST_F(LoginWorkersTest, StopCutsTheLoginsUnderWayBetweenRequestsAndHandsOutNoMore)
{
    ASSERT_NO_FATAL_FAILURE(StartWithLoginsHeld(20));
    for (fakesdk::Camera* camera : m_cameras) {
        camera->Hold(fakesdk::Op::RefreshAll);
    }
    // The stop comes first, the answers right after: whenever the dispatcher
    // wakes, the stop wins.
    ASSERT_NO_FATAL_FAILURE(StopThenJoin([this] { ReleaseLogins(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(fakesdk::CountCalls("Login"), 13u);
    EXPECT_EQ(fakesdk::CountCalls("WriteBackHostname"), 0u);
    EXPECT_EQ(fakesdk::CountCalls("RefreshAll"), 0u);
    for (int i = 13; i < 20; ++i) {
        EXPECT_TRUE(fakesdk::CallsOf("SetConnectState", MacOf(i)).empty()) << i;
    }
    // A login cut short did not log in.
    EXPECT_TRUE(g_connectedDevices.empty());
    EXPECT_EQ(g_failedDevices.size(), 13u);

    // The request was consumed: the next run logs in to every camera, names written back.
    RunToEnd();
    EXPECT_EQ(g_connectedDevices.size(), 20u);
    EXPECT_EQ(fakesdk::CountCalls("WriteBackHostname"), 20u);
}

// A stop while the refreshes after the logins wait for the name: each ends
// after that request without the reads of the video standard, the network
// and the DNS; the cameras count as connected, as after a failed refresh.
TEST_F(LoginWorkersTest, StopCutsTheRefreshesUnderWayBetweenRequests)
{
    ASSERT_NO_FATAL_FAILURE(StartHolding(3, fakesdk::Op::RefreshAll, 3));
    ASSERT_NO_FATAL_FAILURE(StopThenJoin([this] {
        for (fakesdk::Camera* camera : m_cameras) {
            camera->Release(fakesdk::Op::RefreshAll);
        }
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(fakesdk::CountCalls("RefreshRead"), 0u);
    EXPECT_EQ(g_connectedDevices.size(), 3u);

    // The stop was this run's: the next one refreshes in full.
    RunToEnd();
    EXPECT_EQ(fakesdk::CountCalls("RefreshRead"), 9u);
}

TEST_F(LoginWorkersTest, RunKeepsTheMapAndCredentialsItStartedWith)
{
    ASSERT_NO_FATAL_FAILURE(StartWithLoginsHeld(14));
    m_run.SetDeviceMap(DeviceMap());
    m_run.SetLoginInfo(QStringLiteral("later"), QStringLiteral("later"));
    ReleaseLogins();
    m_run.JoinWithoutLimit();
    EXPECT_EQ(fakesdk::CountCalls("Login"), 14u);
    EXPECT_EQ(fakesdk::CallsOf("SetUserName", MacOf(13)).back().args, "admin");
    EXPECT_EQ(g_loginUserName, QStringLiteral("later"));
}

TEST_F(LoginWorkersTest, StartWaitsForTheRunStillActive)
{
    AddCameras(1);
    ASSERT_TRUE(SearchNow());
    m_cameras[0]->SetDelay(fakesdk::Op::Login, 100ms);
    m_run.SetDeviceMap(SameSegmentMap());
    m_run.Start();
    m_run.Start(); // joins the first run before it begins
    m_run.JoinWithoutLimit();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 2);
    EXPECT_EQ(fakesdk::CountCalls("Login"), 1u); // the second run found it logged in
    EXPECT_EQ(fakesdk::CountCalls("RefreshAll"), 2u);
}

TEST_F(LoginWorkersTest, DestroyingARunWaitsForItsLogins)
{
    AddCameras(3);
    ASSERT_TRUE(SearchNow());
    for (fakesdk::Camera* camera : m_cameras) {
        camera->SetDelay(fakesdk::Op::Login, 50ms);
    }
    {
        ConnectThread run;
        run.SetDeviceMap(SameSegmentMap());
        run.Start();
        // A login under way when the run goes (a stop before any hand-out
        // makes none).
        ASSERT_TRUE(fakesdk::WaitForCalls("Login", 1, 5s));
    }
    // The stop may come before every camera is handed out; each one that was
    // is recorded before the destructor returns (a login the stop cut short
    // as failed).
    EXPECT_EQ(g_connectedDevices.size() + g_failedDevices.size(), fakesdk::CountCalls("Login"));
    EXPECT_GE(fakesdk::CountCalls("Login"), 1u);
}

} // namespace
