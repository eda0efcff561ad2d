// The reboot watcher: its pauses, its order, its queue and its stops, with
// short timings (a 200 ms wake pause, 50 ms between requests).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "DeviceLists.h"
#include "DeviceMetaType.h"
#include "FakeCameras.h"
#include "IDevice.h"
#include "RebootThread.h"
#include "ToolClock.h"
#include "ToolTimings.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kWake = 200ms;
constexpr auto kGap = 50ms;

// The watcher's waits and requests in the order they happened: "Idle",
// "Wait <ms>", "RefreshCapabilities <mac>".
std::vector<std::string> WatcherLog()
{
    std::vector<std::string> log;
    for (const fakesdk::Call& call : fakesdk::Calls()) {
        if (call.op == "Idle") {
            log.push_back(call.op);
        } else if (call.op == "Wait") {
            log.push_back(call.op + " " + call.args);
        } else if (call.op == "RefreshCapabilities") {
            log.push_back(call.op + " " + call.object);
        }
    }
    return log;
}

// The real clock, watched from the waiting thread: each wait is logged in the
// fake's call log as it begins ("RebootThread", "Wait", "<ms>"), and how long
// it really lasted is kept, read on the watcher's own thread around the wait.
// A wait on the empty queue is logged ("RebootThread", "Idle") and counted
// while the watcher still holds its lock, so a camera added once the count is
// seen surely finds the watcher waiting.
class WatchedClock : public ToolClock {
public:
    struct Pause {
        std::chrono::milliseconds pause;
        std::chrono::milliseconds lasted{-1}; // -1 while it lasts
    };

    WatchedClock() { SetToolClock(this); }
    ~WatchedClock() override { SetToolClock(nullptr); }

    bool WaitUnlessStopped(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                           std::chrono::milliseconds pause, const std::function<bool()>& stopped,
                           const char* who) override
    {
        fakesdk::LogTestEvent(who, "Wait", std::to_string(pause.count()));
        size_t index = 0;
        {
            std::lock_guard<std::mutex> own(m_mutex);
            index = m_pauses.size();
            m_pauses.push_back({pause});
            m_changed.notify_all();
        }
        const auto begun = Clock::now();
        const bool stop = ToolClock::WaitUnlessStopped(lock, condition, pause, stopped, who);
        const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);
        std::lock_guard<std::mutex> own(m_mutex);
        m_pauses[index].lasted = lasted;
        m_changed.notify_all();
        return stop;
    }

    void WaitForWork(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                     const std::function<bool()>& ready, const char* who) override
    {
        fakesdk::LogTestEvent(who, "Idle", "");
        {
            std::lock_guard<std::mutex> own(m_mutex);
            ++m_idleWaits;
            m_changed.notify_all();
        }
        ToolClock::WaitForWork(lock, condition, ready, who);
    }

    // Waits until the watcher has begun `count` waits on its empty queue.
    bool WaitForIdle(size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> own(m_mutex);
        return m_changed.wait_for(own, timeout, [&] { return m_idleWaits >= count; });
    }

    std::vector<Pause> Pauses() const
    {
        std::lock_guard<std::mutex> own(m_mutex);
        return m_pauses;
    }

    // Waits until `done` holds for the pauses so far.
    bool WaitFor(const std::function<bool(const std::vector<Pause>&)>& done, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> own(m_mutex);
        return m_changed.wait_for(own, timeout, [&] { return done(m_pauses); });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Pause> m_pauses;
    size_t m_idleWaits = 0;
};

class RebootWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakesdk::Reset();
        ToolTimings timings;
        timings.rebootWakePause = kWake;
        timings.rebootRequestGap = kGap;
        SetToolTimings(timings);
        RegisterDeviceMetaType();
        m_watcher = std::make_unique<RebootThread>();
        QObject::connect(
            m_watcher.get(), &RebootThread::SigSingleDeviceFinishRefresh, &m_receiver,
            [this](IDevice* device) { m_signalled.push_back(device); }, Qt::QueuedConnection);
    }
    void TearDown() override
    {
        for (fakesdk::Camera* camera : m_cameras) {
            camera->ReleaseAll();
        }
        m_watcher.reset();
        SetToolTimings(ToolTimings());
        fakesdk::Reset();
    }

    std::vector<IDevice*> Cameras(int count, bool answering)
    {
        for (int i = 0; i < count; ++i) {
            m_cameras.push_back(&fakesdk::AddCamera(CameraNumber(i)));
            if (!answering) {
                m_cameras.back()->SetResult(fakesdk::Op::RefreshCapabilities, DEVICE_ERR_CAPABILITIES);
            }
        }
        EXPECT_TRUE(SearchNow());
        std::vector<IDevice*> devices;
        for (const auto& entry : SameSegmentMap()) {
            // A capabilities request needs credentials.
            entry.second->SetUserName("admin");
            entry.second->SetPassword("secret");
            devices.push_back(entry.second);
        }
        return devices;
    }

    void ProcessFor(std::chrono::milliseconds time)
    {
        const auto end = Clock::now() + time;
        while (Clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
    }

    // Until `count` queued signals of answered cameras have come in, then a
    // moment more for one too many.
    bool ProcessSignals(size_t count)
    {
        const auto end = Clock::now() + 30s;
        while (m_signalled.size() < count && Clock::now() < end) {
            ProcessFor(2ms);
        }
        ProcessFor(20ms);
        return m_signalled.size() >= count;
    }

    // Declared first: the watcher waits on it until TearDown ends the watcher.
    WatchedClock m_clock;
    std::unique_ptr<RebootThread> m_watcher;
    QObject m_receiver;
    std::vector<IDevice*> m_signalled;
    std::vector<fakesdk::Camera*> m_cameras;
};

TEST_F(RebootWatcherTest, CamerasThatDoNotAnswerAreAskedInTurnAfterTheWakePause)
{
    const std::vector<IDevice*> devices = Cameras(3, false);
    m_watcher->Start();
    ASSERT_TRUE(m_clock.WaitForIdle(1, 10s));
    const auto added = Clock::now();
    for (IDevice* device : devices) {
        m_watcher->AddDevice(device);
    }
    const auto times = CallTimes("RefreshCapabilities", 7, 10s);
    ASSERT_EQ(times.size(), 7u);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i].second, MacOf(static_cast<int>(i % 3))) << i;
        // A poll sees a call late, never early.
        const int n = static_cast<int>(i);
        EXPECT_GE(times[i].first - added, kWake + n * kGap) << i;
    }
    // One wake pause, then only the gap after each request.
    std::vector<std::string> expected{"Idle", "Wait " + std::to_string(kWake.count())};
    for (int i = 0; i < 7; ++i) {
        if (i > 0) {
            expected.push_back("Wait " + std::to_string(kGap.count()));
        }
        expected.push_back("RefreshCapabilities " + MacOf(i % 3));
    }
    std::vector<std::string> order = WatcherLog();
    ASSERT_GE(order.size(), expected.size());
    order.resize(expected.size());
    EXPECT_EQ(order, expected);
    ProcessFor(10ms);
    EXPECT_TRUE(m_signalled.empty());
}

TEST_F(RebootWatcherTest, AnAdditionDuringThePauseDoesNotCutItShort)
{
    // A long pause, so that the second camera surely comes while it lasts.
    ToolTimings timings = CurrentToolTimings();
    timings.rebootWakePause = 1000ms;
    SetToolTimings(timings);
    WatchedClock& clock = m_clock;
    const std::vector<IDevice*> devices = Cameras(2, true);
    m_watcher->Start();
    // The pause follows only a wait on the empty queue. On a busy machine the
    // watcher may not have reached that wait when the first camera comes; it
    // then asks it at once, and the camera is queued again until one addition
    // finds the watcher waiting.
    const auto wakePauses = [&](const std::vector<WatchedClock::Pause>& pauses) {
        return std::count_if(pauses.begin(), pauses.end(),
                             [&](const WatchedClock::Pause& p) { return p.pause == timings.rebootWakePause; });
    };
    size_t answered = 0;
    while (wakePauses(clock.Pauses()) == 0 && answered < 20) {
        m_watcher->AddDevice(devices[0]);
        // Either the pause begins, or the camera is asked and answers, and
        // the watcher's gap after it ends.
        ASSERT_TRUE(clock.WaitFor(
            [&](const std::vector<WatchedClock::Pause>& pauses) {
                return wakePauses(pauses) > 0 || (fakesdk::CountCalls("SetChanged") > answered && !pauses.empty() &&
                                                  pauses.back().lasted.count() >= 0);
            },
            5s));
        if (wakePauses(clock.Pauses()) == 0) {
            answered = fakesdk::CountCalls("SetChanged");
        }
    }
    ASSERT_EQ(wakePauses(clock.Pauses()), 1) << "the watcher never waited on its empty queue";
    const size_t before = fakesdk::CountCalls("RefreshCapabilities");
    // The watcher holds its lock until its pause has begun: the addition
    // lands inside the pause.
    m_watcher->AddDevice(devices[1]);
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", before + 2, 10s));

    std::vector<WatchedClock::Pause> pauses = clock.Pauses();
    const auto wake = std::find_if(pauses.begin(), pauses.end(),
                                   [&](const WatchedClock::Pause& p) { return p.pause == timings.rebootWakePause; });
    ASSERT_NE(wake, pauses.end());
    EXPECT_GE(wake->lasted, timings.rebootWakePause) << "the addition cut the pause short";
    // In the log: the whole pause, the first camera, the gap, the second.
    std::vector<std::string> order;
    bool afterPause = false;
    for (const fakesdk::Call& call : fakesdk::Calls()) {
        afterPause = afterPause || (call.op == "Wait" && call.args == std::to_string(timings.rebootWakePause.count()));
        if (afterPause && (call.op == "Wait" || call.op == "RefreshCapabilities")) {
            order.push_back(call.op + " " + (call.op == "Wait" ? call.args : call.object));
        }
    }
    ASSERT_GE(order.size(), 4u);
    order.resize(4);
    EXPECT_EQ(order,
              (std::vector<std::string>{"Wait 1000", "RefreshCapabilities " + MacOf(0),
                                        "Wait " + std::to_string(kGap.count()), "RefreshCapabilities " + MacOf(1)}));
}

TEST_F(RebootWatcherTest, ACameraQueuedTwiceIsSignalledTwice)
{
    const std::vector<IDevice*> devices = Cameras(1, true);
    m_watcher->Start();
    m_watcher->AddDevice(devices[0]);
    m_watcher->AddDevice(devices[0]);
    ASSERT_TRUE(fakesdk::WaitForCalls("SetChanged", 2, 5s));
    ASSERT_TRUE(ProcessSignals(2));
    EXPECT_EQ(m_signalled, (std::vector<IDevice*>{devices[0], devices[0]}));
    EXPECT_EQ(fakesdk::CallsOf("SetChanged").back().args, "false");
    EXPECT_EQ(fakesdk::CountCalls("RefreshCapabilities"), 2u);
}

TEST_F(RebootWatcherTest, ACameraQueuedBetweenRequestsWaitsOnlyTheGap)
{
    const std::vector<IDevice*> devices = Cameras(2, false);
    m_cameras[0]->Hold(fakesdk::Op::RefreshCapabilities);
    m_watcher->Start();
    m_watcher->AddDevice(devices[0]);
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", 1, 5s));
    // Queued during the request, before the camera that failed goes back to
    // the end; the queue is not empty, so there is no wake pause.
    m_watcher->AddDevice(devices[1]);
    m_cameras[0]->Release(fakesdk::Op::RefreshCapabilities);
    const auto times = CallTimes("RefreshCapabilities", 3, 5s);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[1].second, MacOf(1));
    EXPECT_EQ(times[2].second, MacOf(0));
    std::vector<std::string> log = WatcherLog();
    const auto first = std::find(log.begin(), log.end(), "RefreshCapabilities " + MacOf(0));
    ASSERT_NE(first, log.end());
    const std::vector<std::string> after(first + 1, log.end());
    ASSERT_GE(after.size(), 3u);
    const std::string gap = "Wait " + std::to_string(kGap.count());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3),
              (std::vector<std::string>{gap, "RefreshCapabilities " + MacOf(1), gap}));
}

TEST_F(RebootWatcherTest, ClearDuringTheWakePauseAsksNothing)
{
    // A long pause here, so that a loaded machine cannot let it run out
    // between the add and the clear.
    ToolTimings timings = CurrentToolTimings();
    timings.rebootWakePause = 1000ms;
    SetToolTimings(timings);
    const std::vector<IDevice*> devices = Cameras(1, true);
    m_watcher->Start();
    ASSERT_TRUE(m_clock.WaitForIdle(1, 10s));
    m_watcher->AddDevice(devices[0]);
    ASSERT_TRUE(m_clock.WaitFor([](const std::vector<WatchedClock::Pause>& pauses) { return !pauses.empty(); }, 10s));
    m_watcher->ClearDevices();
    // After the pause the queue is empty: the watcher waits on it again.
    ASSERT_TRUE(m_clock.WaitForIdle(2, 10s));
    EXPECT_EQ(fakesdk::CountCalls("RefreshCapabilities"), 0u);
    EXPECT_TRUE(m_watcher->IsActive());
}

TEST_F(RebootWatcherTest, StopEndsEveryWaitAtOnce)
{
    // A pause no test run outlasts: a stop that did not end it would be seen.
    ToolTimings timings = CurrentToolTimings();
    timings.rebootWakePause = 60s;
    SetToolTimings(timings);
    const std::vector<IDevice*> devices = Cameras(1, false);
    for (size_t phase = 0; phase < 2; ++phase) {
        m_watcher->Start();
        ASSERT_TRUE(m_clock.WaitForIdle(phase + 1, 10s)) << phase;
        if (phase == 1) {
            m_watcher->AddDevice(devices[0]);
            ASSERT_TRUE(
                m_clock.WaitFor([](const std::vector<WatchedClock::Pause>& pauses) { return !pauses.empty(); }, 10s));
        }
        m_watcher->Stop();
        m_watcher->JoinWithoutLimit();
        EXPECT_FALSE(m_watcher->IsActive()) << phase;
    }
    const std::vector<WatchedClock::Pause> pauses = m_clock.Pauses();
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].pause, timings.rebootWakePause);
    EXPECT_LT(pauses[0].lasted, timings.rebootWakePause / 2) << "the stop did not end the wake pause";
    EXPECT_EQ(fakesdk::CountCalls("RefreshCapabilities"), 0u);
}

TEST_F(RebootWatcherTest, StopDuringARequestDropsTheCamera)
{
    const std::vector<IDevice*> devices = Cameras(1, true);
    m_cameras[0]->Hold(fakesdk::Op::RefreshCapabilities);
    m_watcher->Start();
    m_watcher->AddDevice(devices[0]);
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", 1, 5s));
    m_watcher->Stop();
    m_cameras[0]->Release(fakesdk::Op::RefreshCapabilities);
    m_watcher->JoinWithoutLimit();
    ProcessFor(20ms);
    EXPECT_TRUE(m_signalled.empty());
    EXPECT_EQ(fakesdk::CountCalls("SetChanged"), 0u);

    // The next run starts with an empty queue: the camera was not put back.
    m_watcher->Start();
    std::this_thread::sleep_for(kWake + kGap);
    EXPECT_EQ(fakesdk::CountCalls("RefreshCapabilities"), 1u);
}

TEST_F(RebootWatcherTest, StartLeavesAnActiveRunAndReplacesAStoppingOne)
{
    const std::vector<IDevice*> devices = Cameras(1, true);
    m_watcher->Start();
    m_watcher->AddDevice(devices[0]);
    m_watcher->Start(); // active and not stopping: the same run goes on
    ASSERT_TRUE(fakesdk::WaitForCalls("SetChanged", 1, 5s));
    m_watcher->Stop();
    m_watcher->Start(); // waits for the stopping run, then a new one
    m_watcher->AddDevice(devices[0]);
    ASSERT_TRUE(fakesdk::WaitForCalls("SetChanged", 2, 5s));
    ASSERT_TRUE(ProcessSignals(2));
    EXPECT_EQ(m_signalled.size(), 2u);
}

} // namespace
