// The batch network tab and its worker: the checks, the address pool, the
// schedule of camera calls and waits, the results, and how a batch ends when
// the window closes or a search starts under it.
#include <QWindow>

#include <map>
#include <set>

#include "BatchPageFixture.h"
#include "LateRelease.h"
#include "RecordingClock.h"
#include "WorkInFlight.h"

namespace {

using namespace std::chrono_literals;

class BatchNetworkTest : public BatchPageFixture {
protected:
    void Apply() { Click("m_applyBtn"); }

    // Cameras whose number is in `other` are on another segment.
    void OpenWithCameras(int count, const std::set<int>& other = {})
    {
        AddCameras(count, [&](int i, fakesdk::CameraSpec& spec) { spec.sameSegment = other.count(i) == 0; });
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search());
        fakesdk::ClearCalls();
    }

    // The selected devices by pointer, ascending: the second pass's order.
    static std::vector<IDevice*> ByPointer(const std::vector<IDevice*>& devices)
    {
        std::vector<IDevice*> sorted = devices;
        std::sort(sorted.begin(), sorted.end(), std::less<IDevice*>());
        return sorted;
    }

    static std::vector<IDevice*> Selection()
    {
        const std::list<IDevice*> list = DeviceSelection::GetInstance()->Devices();
        return {list.begin(), list.end()};
    }

    RecordingClock m_clock;
};

std::string SetNetworkCall(IDevice* device, const std::string& address)
{
    return device->GetMAC() + " SetNetwork " + BatchPageFixture::kLocalIp + ", false, " + address +
           ", 255.255.255.0, 192.0.2.1";
}

TEST_F(BatchNetworkTest, ThreeCamerasStaticScheduleDefersTheLocalSegmentAndOrdersByDevice)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(3, {1}));
    ClickCameras({0, 1, 2});
    const std::vector<IDevice*> selected = Selection();
    ASSERT_EQ(selected.size(), 3u);
    TypeRange(QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20"));
    Apply();
    ASSERT_TRUE(WaitForBatchEnd());

    // First pass in selection order, each camera drawing the next address; the
    // two of the local segment keep theirs for the second pass.
    std::vector<std::string> expected;
    std::map<IDevice*, std::string> kept;
    for (size_t i = 0; i < selected.size(); ++i) {
        IDevice* device = selected[i];
        const std::string address = "192.0.2." + std::to_string(10 + i);
        expected.push_back(device->GetMAC() + " IsDiffSegment ");
        if (device == Manager()->FindDevice(MacOf(1))) {
            expected.push_back(SetNetworkCall(device, address));
        } else {
            kept[device] = address;
        }
        expected.push_back("NetWorkThread Wait 300");
    }
    expected.push_back("NetWorkThread Wait 20000");
    // The k-th camera by pointer gets the k-th kept address (kept in selection order).
    std::vector<std::string> keptInOrder;
    for (IDevice* device : selected) {
        if (kept.count(device) != 0) {
            keptInOrder.push_back(kept[device]);
        }
    }
    std::vector<IDevice*> deferred;
    for (const auto& entry : kept) {
        deferred.push_back(entry.first);
    }
    deferred = ByPointer(deferred);
    for (size_t k = 0; k < deferred.size(); ++k) {
        expected.push_back(SetNetworkCall(deferred[k], keptInOrder[k]));
        expected.push_back("NetWorkThread Wait 30");
    }
    EXPECT_EQ(WorkerSchedule(), expected);
}

TEST_F(BatchNetworkTest, TwelveCamerasDhcpScheduleFromSelectAll)
{
    const std::set<int> other = {2, 5, 7, 11};
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(12, other));
    Click("m_selectCheckBox");
    const std::vector<IDevice*> selected = Selection();
    ASSERT_EQ(selected.size(), 12u);
    Click("m_dhcpCheck");
    Apply();
    ASSERT_TRUE(WaitForBatchEnd());

    std::set<IDevice*> otherDevices;
    for (int number : other) {
        otherDevices.insert(Manager()->FindDevice(MacOf(number)));
    }
    std::vector<std::string> expected;
    std::vector<IDevice*> deferred;
    for (IDevice* device : selected) {
        expected.push_back(device->GetMAC() + " IsDiffSegment ");
        if (otherDevices.count(device) != 0) {
            expected.push_back(device->GetMAC() + " EnableDHCP true, " + kLocalIp);
        } else {
            deferred.push_back(device);
        }
        expected.push_back("NetWorkThread Wait 300");
    }
    expected.push_back("NetWorkThread Wait 20000");
    for (IDevice* device : ByPointer(deferred)) {
        expected.push_back(device->GetMAC() + " EnableDHCP true, " + kLocalIp);
        expected.push_back("NetWorkThread Wait 30");
    }
    EXPECT_EQ(WorkerSchedule(), expected);
    EXPECT_EQ(Prompt()->Text(), QStringLiteral("Set network completed!"));
}

TEST_F(BatchNetworkTest, OnlyOtherSegmentCamerasNeedNoSecondPass)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(2, {0, 1}));
    Click("m_selectCheckBox");
    Click("m_dhcpCheck");
    Apply();
    ASSERT_TRUE(WaitForBatchEnd());
    const std::vector<std::string> schedule = WorkerSchedule();
    EXPECT_EQ(std::count(schedule.begin(), schedule.end(), "NetWorkThread Wait 300"), 2);
    EXPECT_EQ(std::count(schedule.begin(), schedule.end(), "NetWorkThread Wait 20000"), 0);
}

TEST_F(BatchNetworkTest, InputChecksStopAtTheFirstEmptyFieldAndDhcpNeedsNone)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(2));
    Click("m_selectCheckBox");
    struct Case {
        const char* start;
        const char* end;
        const char* mask;
        const char* gateway;
        const char* message;
    } const cases[] = {
        {"", "", "", "", "Please input ip start range and try it again."},
        {"192.0.2.10", "", "", "", "Please input ip end range and try it again."},
        {"192.0.2.10", "192.0.2.20", "", "", "Please input subnet mask and try again!"},
        {"192.0.2.10", "192.0.2.20", "255.255.255.0", "", "Please input default gateway and try again!"},
    };
    for (const Case& c : cases) {
        Type("m_ipRangeStart", QString::fromLatin1(c.start));
        Type("m_ipRangeEnd", QString::fromLatin1(c.end));
        Type("m_subNetMaskLineEdit", QString::fromLatin1(c.mask));
        Type("m_gateWayLineEdit", QString::fromLatin1(c.gateway));
        EXPECT_EQ(TipShownDuring([&] { Apply(); }), QString::fromLatin1(c.message)) << c.start << c.end << c.mask;
        EXPECT_FALSE(Prompt()->isVisible());
    }
    EXPECT_EQ(WorkerSchedule(), std::vector<std::string>());

    // DHCP: the empty fields are not looked at, and they cannot be edited.
    Click("m_dhcpCheck");
    for (const char* edit : {"m_ipRangeStart", "m_ipRangeEnd", "m_subNetMaskLineEdit", "m_gateWayLineEdit"}) {
        EXPECT_FALSE(Edit(edit)->isEnabled()) << edit;
    }
    EXPECT_EQ(TipShownDuring([&] { Apply(); }), QString());
    EXPECT_TRUE(WaitForBatchEnd());
    Click("m_dhcpCheck");
    EXPECT_TRUE(Edit("m_ipRangeStart")->isEnabled());
}

TEST_F(BatchNetworkTest, NoSelectionShowsTheMessageAndStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(1));
    TypeRange(QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20"));
    EXPECT_EQ(TipShownDuring([&] { Apply(); }), QStringLiteral("Please selected device and try again!"));
    EXPECT_FALSE(Prompt()->isVisible());
    EXPECT_TRUE(WorkerSchedule().empty());
}

// The target address of a SetNetwork call: its third argument.
std::string AddressOf(const fakesdk::Call& call)
{
    const QStringList args = QString::fromStdString(call.args).split(QStringLiteral(", "));
    return args.size() > 2 ? args[2].toStdString() : std::string();
}

// The pool as the cameras receive it: the addresses sent, or the message.
TEST_F(BatchNetworkTest, AddressPoolRules)
{
    const std::string kTooFew = "The IP range is less than the number of devices,please input it again!";
    const std::string kConflict = "The IP range contains some IP that conflicts with IP of device existed !";
    const std::string kBadStart = "Please enter a valid start address of the IP range!";
    struct Case {
        const char* name;
        std::vector<std::string> cameraIps; // every camera's address
        std::set<int> otherSubnet;          // the cameras found on another subnet
        int selected;                       // cameras 0 to selected-1 are selected
        const char* from;
        const char* to;
        std::string message; // empty: accepted
        std::set<std::string> sent;
    } const cases[] = {
        {"reversed range",
         {"198.51.100.1", "198.51.100.2", "198.51.100.3", "198.51.100.4", "198.51.100.5"},
         {},
         5,
         "192.0.2.20",
         "192.0.2.10",
         "",
         {"192.0.2.10", "192.0.2.11", "192.0.2.12", "192.0.2.13", "192.0.2.14"}},
        {"one address too few",
         {"198.51.100.1", "198.51.100.2", "198.51.100.3"},
         {},
         3,
         "192.0.2.10",
         "192.0.2.11",
         kTooFew,
         {}},
        {"exact range with an unselected camera in it",
         {"198.51.100.1", "198.51.100.2", "192.0.2.11"},
         {},
         2,
         "192.0.2.10",
         "192.0.2.11",
         kConflict,
         {}},
        {"an unselected camera's address is skipped",
         {"198.51.100.1", "198.51.100.2", "192.0.2.11"},
         {},
         2,
         "192.0.2.10",
         "192.0.2.12",
         "",
         {"192.0.2.10", "192.0.2.12"}},
        {"a selected camera's own address is kept",
         {"192.0.2.11", "198.51.100.2"},
         {},
         2,
         "192.0.2.10",
         "192.0.2.11",
         "",
         {"192.0.2.10", "192.0.2.11"}},
        // A camera on another subnet holds its address as one on this subnet does.
        {"exact range with an unselected camera of another subnet in it",
         {"198.51.100.1", "198.51.100.2", "192.0.2.11"},
         {2},
         2,
         "192.0.2.10",
         "192.0.2.11",
         kConflict,
         {}},
        {"an unselected camera of another subnet is skipped",
         {"198.51.100.1", "198.51.100.2", "192.0.2.11"},
         {2},
         2,
         "192.0.2.10",
         "192.0.2.12",
         "",
         {"192.0.2.10", "192.0.2.12"}},
        {"a selected camera of another subnet keeps its own address too",
         {"192.0.2.11", "198.51.100.2"},
         {0},
         2,
         "192.0.2.10",
         "192.0.2.11",
         "",
         {"192.0.2.10", "192.0.2.11"}},
        // The top of the address space holds no host addresses (the pool's
        // own bound there is covered by AddressPoolTest).
        {"nothing from 255.255.254.0 up",
         {"198.51.100.1", "198.51.100.2", "198.51.100.3", "198.51.100.4", "198.51.100.5", "198.51.100.6"},
         {},
         6,
         "255.255.253.250",
         "255.255.255.255",
         kBadStart,
         {}},
        {"the whole address space", {"198.51.100.1", "0.0.0.0"}, {}, 1, "0.0.0.0", "255.255.255.255", kBadStart, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakesdk::Reset();
        ConfigManager::GetInstance()->SetLocalIP(kLocalIp);
        const int count = static_cast<int>(c.cameraIps.size());
        AddCameras(count, [&](int i, fakesdk::CameraSpec& spec) {
            spec.network.ip = c.cameraIps[i];
            spec.sameSegment = c.otherSubnet.count(i) == 0;
        });
        if (m_page == nullptr) {
            ASSERT_NO_FATAL_FAILURE(OpenPage());
        }
        ASSERT_TRUE(Search());
        fakesdk::ClearCalls();
        std::vector<int> numbers;
        for (int i = 0; i < c.selected; ++i) {
            numbers.push_back(i);
        }
        ClickCameras(numbers);
        ASSERT_EQ(DeviceSelection::GetInstance()->Count(), c.selected);
        TypeRange(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(TipShownDuring([&] { Apply(); }).toStdString(), c.message);
        if (c.message.empty()) {
            ASSERT_TRUE(WaitForBatchEnd());
        }
        std::set<std::string> sent;
        for (const fakesdk::Call& call : fakesdk::CallsOf("SetNetwork")) {
            sent.insert(AddressOf(call));
        }
        EXPECT_EQ(sent, c.sent);
        ClosePage();
    }
}

TEST_F(BatchNetworkTest, PromptCountsResultsAndListsTheFailedCamera)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(3, {0, 1, 2}));
    fakesdk::FindCamera(MacOf(1))->SetResult(fakesdk::Op::SetNetwork, DEVICE_ERR_SET_NETWORK);
    ClickCameras({0, 1, 2});
    TypeRange(QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20"));
    // Each camera's result comes through the event loop; hold the last one to look at the prompt on the way.
    fakesdk::FindCamera(MacOf(2))->Hold(fakesdk::Op::SetNetwork);
    QSignalSpy reboots(&m_page->NetworkTab(), &BaseSettingTab::SigDeviceReboot);
    Apply();
    EXPECT_TRUE(Prompt()->isVisible());
    EXPECT_EQ(Prompt()->Text(), QStringLiteral("1/3 camera(s) setting net work,please wait!"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Prompt()->Text() == QStringLiteral("2/3 camera(s) setting network,please wait!"); }, 5000));
    EXPECT_TRUE(Prompt()->IsRunning());
    fakesdk::FindCamera(MacOf(2))->Release(fakesdk::Op::SetNetwork);
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(Prompt()->Text(),
              QStringLiteral("Set network completed!-_-Device %1 set failed.").arg(QString::fromStdString(MacOf(1))));
    EXPECT_FALSE(Prompt()->IsRunning());
    ASSERT_EQ(reboots.count(), 2);
    EXPECT_EQ(reboots[0][0].value<IDevice*>(), Manager()->FindDevice(MacOf(0)));
    EXPECT_EQ(reboots[1][0].value<IDevice*>(), Manager()->FindDevice(MacOf(2)));
    // The prompt goes after its linger time (150 ms here).
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Prompt()->isVisible(); }, 5000));
}

TEST_F(BatchNetworkTest, RunningBatchKeepsTheWindowFromASecondApplyAndATabSwitch)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(2, {0, 1}));
    ClickCameras({0, 1});
    Click("m_dhcpCheck");
    fakesdk::FindCamera(MacOf(0))->Hold(fakesdk::Op::EnableDHCP);
    Apply();
    ASSERT_TRUE(Prompt()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), Prompt());

    // Clicks as the window system delivers them go nowhere while the prompt is up.
    QWindow* window = m_page->windowHandle();
    auto clickThroughWindow = [&](const char* name) {
        QWidget* button = Child<QWidget>(name);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, button->mapTo(m_page.get(), button->rect().center()));
    };
    clickThroughWindow("m_batchSetNTPBtn");
    clickThroughWindow("m_applyBtn");
    QTest::qWait(50);
    EXPECT_EQ(Child<QStackedWidget>("m_batchStackedWidget")->currentIndex(), 0);
    // A click that reaches the button anyway does not start a second batch.
    Apply();
    fakesdk::FindCamera(MacOf(0))->Release(fakesdk::Op::EnableDHCP);
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(fakesdk::CountCalls("EnableDHCP"), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    clickThroughWindow("m_batchSetNTPBtn");
    EXPECT_EQ(Child<QStackedWidget>("m_batchStackedWidget")->currentIndex(), 1);
}

TEST_F(BatchNetworkTest, ASecondBatchAfterTheFirstUsesItsOwnSelection)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(3, {0, 1, 2}));
    Click("m_dhcpCheck");
    ClickCameras({0});
    Apply();
    ASSERT_TRUE(WaitForBatchEnd());
    ClickCameras({0, 1, 2}); // 0 off, 1 and 2 on
    fakesdk::ClearCalls();
    Apply();
    ASSERT_TRUE(WaitForBatchEnd());
    std::set<std::string> changed;
    for (const fakesdk::Call& call : fakesdk::CallsOf("EnableDHCP")) {
        changed.insert(call.object);
    }
    EXPECT_EQ(changed, (std::set<std::string>{MacOf(1), MacOf(2)}));
}

// A Refresh or a close asks the batch to stop while a camera's change is
// under way: the change is carried to its end and the camera is named with
// its outcome, the cameras after it get nothing and are named as not
// reached, in the prompt and on the standard error alike.
TEST_F(BatchNetworkTest, AStopDuringACamerasChangeFinishesItAndSaysSo)
{
    const struct {
        const char* what;
        int result; // of the camera the stop finds under way
        const char* tail;
    } cases[] = {
        {"changed", DEVICE_OK, ": changed before the stop"},
        {"refused", DEVICE_ERR_SET_NETWORK, " set failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakesdk::Reset();
        ConfigManager::GetInstance()->SetLocalIP(kLocalIp);
        ASSERT_NO_FATAL_FAILURE(OpenWithCameras(3, {0, 1, 2}));
        fakesdk::Camera& held = *fakesdk::FindCamera(MacOf(1));
        held.SetResult(fakesdk::Op::SetNetwork, c.result);
        held.Hold(fakesdk::Op::SetNetwork);
        ClickCameras({0, 1, 2});
        TypeRange(QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20"));
        Apply();
        ASSERT_TRUE(fakesdk::WaitForCalls("SetNetwork", 1, 30s, MacOf(1)));
        // The first camera's result has reached the prompt.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->NetworkTab().Progress() == 2; }, 30000));
        testing::internal::CaptureStderr();
        WorkInFlight::Instance().AskAllToStop(); // what a Refresh or a close does
        held.Release(fakesdk::Op::SetNetwork);
        const bool stopped = QTest::qWaitFor(
            [&] { return Prompt()->Text().startsWith(QStringLiteral("The batch was stopped.")); }, 30000);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(stopped) << Prompt()->Text().toStdString();
        EXPECT_EQ(fakesdk::CountCalls("SetNetwork", MacOf(2)), 0u);
        const QStringList expected = {
            QStringLiteral("The batch was stopped."),
            QStringLiteral("Device %1%2").arg(QString::fromStdString(MacOf(1)), QString::fromLatin1(c.tail)),
            QStringLiteral("Device %1 was not reached.").arg(QString::fromStdString(MacOf(2)))};
        EXPECT_EQ(Prompt()->Text().toStdString(), expected.join(Prompt()->Separator()).toStdString());
        for (const QString& line : expected) {
            EXPECT_NE(said.find(line.toStdString()), std::string::npos) << line.toStdString() << " in " << said;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Prompt()->isVisible(); }, 30000));
        ClosePage();
    }
}

// With the real clock and waits no test would sit out: only a wait that wakes
// for a stop lets these cases end.
class BatchNetworkStopTest : public BatchNetworkTest {
protected:
    void SetTimings(const ToolTimings& base) override
    {
        ToolTimings timings = base;
        timings.batchNetworkDeferredWait = std::chrono::hours(1);
        SetToolTimings(timings);
    }
    // Camera 0 on another segment, 1 and 2 local: the batch stops in the long wait.
    void StartBatchIntoTheLongWait()
    {
        SetToolClock(nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenWithCameras(3, {0}));
        Click("m_selectCheckBox");
        Click("m_dhcpCheck");
        Apply();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fakesdk::CountCalls("IsDiffSegment") == 3; }, 5000));
    }
};

TEST_F(BatchNetworkStopTest, StopWorkersWakesTheLongWaitAndCallsNoCameraAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(StartBatchIntoTheLongWait());
    BaseSettingTab::StopAllWorkers();
    const size_t calls = fakesdk::Calls().size();
    QTest::qWait(50);
    EXPECT_EQ(fakesdk::Calls().size(), calls);
    EXPECT_EQ(fakesdk::CountCalls("EnableDHCP"), 1u);
    EXPECT_FALSE(m_page->NetworkTab().BatchRunning());
}

TEST_F(BatchNetworkStopTest, ClosingThePageDuringTheLongWaitJoinsTheWorker)
{
    ASSERT_NO_FATAL_FAILURE(StartBatchIntoTheLongWait());
    ClosePage();
    EXPECT_EQ(fakesdk::CountCalls("EnableDHCP"), 1u);
}

TEST_F(BatchNetworkStopTest, SearchStartingDuringACallDropsTheResultsOfTheOldCameras)
{
    SetToolClock(nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenWithCameras(3, {0, 1}));
    Click("m_selectCheckBox");
    Click("m_dhcpCheck");
    fakesdk::FindCamera(MacOf(1))->Hold(fakesdk::Op::EnableDHCP);
    QSignalSpy reboots(&m_page->NetworkTab(), &BaseSettingTab::SigDeviceReboot);
    Apply();
    ASSERT_TRUE(fakesdk::WaitForCalls("EnableDHCP", 2, 5s));
    // The reset waits for the call in flight, which the camera answers once
    // the batch has been asked to stop.
    {
        LateRelease release(m_page->NetworkTab(), fakesdk::Op::EnableDHCP, MacOf(1));
        m_page->ResetDevices();
    }
    EXPECT_FALSE(Prompt()->isVisible());
    EXPECT_FALSE(m_page->NetworkTab().BatchRunning());
    ASSERT_TRUE(Search()); // deletes the old devices; nothing may touch them now
    QTest::qWait(50);
    EXPECT_EQ(reboots.count(), 0);
    EXPECT_EQ(fakesdk::CountCalls("EnableDHCP"), 2u);
}

} // namespace
