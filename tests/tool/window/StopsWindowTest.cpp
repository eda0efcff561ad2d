// Refresh and close while cameras hold their answers: the window keeps
// repainting under an overlay, the work is asked to stop and waited for off
// the GUI thread, and then the search starts or the window closes. Logins
// stop being handed out, a batch stops between two cameras and says the ones
// it did not reach, the watcher's request and an upload end on their own, and
// the overlays stay up through a close by the window manager meanwhile.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AccountManager.h"
#include "BatchPromptDlg.h"
#include "ChildCase.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "SettingTabId.h"
#include "SettingTabManager.h"
#include "UpgradeStopNotice.h"
#include "UpgradeWaittingForm.h"
#include "UpgradeWorker.h"
#include "WindowProbe.h"
#include "WorkInFlight.h"

namespace {

using namespace std::chrono_literals;

// Releases every held answer after a while, so that a GUI thread that waits
// for a camera (the fault these cases look for) comes back and the case fails
// instead of hanging. Long enough that a loaded machine's start-up and logins
// never reach it: released early, the held logins go on and the case fails.
class Watchdog {
public:
    Watchdog()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, 120s, [this] { return m_cancelled; })) {
                  ReleaseEverything();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cancelled = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    static void ReleaseEverything()
    {
        for (int i = 0; i < 64; ++i) {
            if (fakesdk::Camera* camera = fakesdk::FindCamera(MacOf(i))) {
                camera->ReleaseAll();
            }
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_cancelled = false;
    std::thread m_thread;
};

class StopsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseQuickNetworkBatches(60s); // the stopped batch's lines stay to be read
        AccountManager::GetInstance()->WriteAccount("admin", "secret");
        AccountManager::ReleaseInstance();
    }
    void TearDown() override
    {
        Watchdog::ReleaseEverything();
        MainWindowTest::TearDown();
    }

    void AddCameras(int count, const std::function<void(fakesdk::Camera&)>& edit = {})
    {
        for (int i = 0; i < count; ++i) {
            fakesdk::Camera& camera = fakesdk::AddCamera(CameraNumber(i));
            if (edit) {
                edit(camera);
            }
        }
    }
    // The cameras found and logged in, the overlay gone.
    void StartLoggedIn(int count)
    {
        AddCameras(count);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(fakesdk::WaitForSearches(1, 10s));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fakesdk::CountCalls("Login") >= size_t(count); }, 10000));
    }
    // A window manager's close of a window, through Qt's window system layer.
    static void CloseByWindowManager(QWidget* window) { window->windowHandle()->close(); }
    // Every login worker waits on its camera.
    static bool LoginsHeld()
    {
        return QTest::qWaitFor([] { return fakesdk::CountCalls("Login") >= 13; }, 10000);
    }
    bool Closes()
    {
        return QTest::qWaitFor([this] { return !m_window->isVisible(); }, 20000);
    }
    // One camera, logged in and handed to the watcher, holds the watcher's request.
    void HoldTheWatchersRequest(fakesdk::Camera** camera)
    {
        ASSERT_NO_FATAL_FAILURE(StartLoggedIn(1));
        *camera = fakesdk::FindCamera(MacOf(0));
        (*camera)->Hold(fakesdk::Op::RefreshCapabilities);
        emit SettingTabManager::GetInstance()
            ->FindTab(SETTING_TAB_NETWORK)
            ->SigDeviceReboot(Manager()->FindDevice(MacOf(0)));
        ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", 1, 10s));
    }
};

// --- Logins ------------------------------------------------------------------

TEST_F(StopsWindowTest, RefreshDuringHeldLoginsWaitsOffTheGuiThreadAndThenSearches)
{
    constexpr int kCameras = 20; // more than the 13 login workers
    AddCameras(kCameras, [](fakesdk::Camera& camera) { camera.Hold(fakesdk::Op::Login); });
    Watchdog watchdog;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(LoginsHeld());
    ASSERT_TRUE(Overlay()->isVisible());

    // The connecting overlay keeps the window manager's close and the click.
    CloseByWindowManager(Overlay());
    EXPECT_TRUE(Overlay()->isVisible());
    Click("m_serachBtn");
    EXPECT_EQ(fakesdk::SearchesStarted(), 1);

    Ticker ticker;
    m_window->DoSearch(); // a Refresh that reaches the window
    EXPECT_TRUE(ticker.KeepsTicking()) << "the Refresh joined the logins on the GUI thread";
    EXPECT_TRUE(Overlay()->isVisible());
    EXPECT_EQ(fakesdk::SearchesStarted(), 1); // the logins' devices are still in use
    const size_t sent = fakesdk::CountCalls("Login");
    Watchdog::ReleaseEverything();
    ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::SearchesStarted() == 2; }, 20000));
    // No camera past those already asked was handed out before the search.
    EXPECT_LT(sent, size_t(kCameras));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
}

TEST_F(StopsWindowTest, CloseDuringHeldLoginsKeepsTheWindowTickingAndClosesOnceTheyEnd)
{
    AddCameras(20, [](fakesdk::Camera& camera) { camera.Hold(fakesdk::Op::Login); });
    Watchdog watchdog;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(LoginsHeld());
    Ticker ticker;
    m_window->close(); // the overlay blocks the window: the close comes as the window's own
    EXPECT_TRUE(ticker.KeepsTicking()) << "the close joined the logins on the GUI thread";
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(Overlay()->isVisible());
    Watchdog::ReleaseEverything();
    EXPECT_TRUE(Closes());
    EXPECT_LT(fakesdk::CountCalls("Login"), 20u);
}

// --- The watcher ---------------------------------------------------------------

TEST_F(StopsWindowTest, CloseWithTheWatchersRequestInFlightWaitsUnderTheOverlay)
{
    Watchdog watchdog;
    fakesdk::Camera* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(HoldTheWatchersRequest(&camera));
    Ticker ticker;
    CloseByWindowManager(m_window.get());
    EXPECT_TRUE(ticker.KeepsTicking()) << "the close joined the watcher on the GUI thread";
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(Overlay()->isVisible());
    camera->Release(fakesdk::Op::RefreshCapabilities);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(fakesdk::CountCalls("RefreshCapabilities"), 1u);
}

// A Refresh while the watcher's request is held, then a close just after that
// request has ended and before the Refresh's wait has reported: only that
// wait joins the watcher, and the close is carried out once it has. The two
// joins meet only in a short window, so the round is made several times, in a
// process of its own: a join from two threads hangs or kills the program.
class WatcherJoinTest : public StopsWindowTest {
protected:
    static constexpr int kRounds = 8;

    void CloseJustAfterTheWatchersRequest()
    {
        Watchdog watchdog;
        fakesdk::Camera* camera = nullptr;
        ASSERT_NO_FATAL_FAILURE(HoldTheWatchersRequest(&camera));
        m_window->DoSearch(); // a Refresh that reaches the window
        camera->Release(fakesdk::Op::RefreshCapabilities);
        // The request's end, seen without handing the GUI thread's events on,
        // so that the Refresh's wait cannot report before the close.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (g_rebootThread.InRequest() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_FALSE(g_rebootThread.InRequest());
        // The search's overlay blocks the window: a user's close reaches it
        // as the close filter hands it on (the X server's path is in
        // WindowManagerCloseXvfbTest).
        m_window->CloseWhenAllowed();
        EXPECT_TRUE(Closes());
        EXPECT_EQ(fakesdk::SearchesStarted(), 1); // the close came first: no second search
        m_window.reset();                         // as main() ends
        fakesdk::Reset();
    }
};

TEST_F(WatcherJoinTest, DISABLED_CloseJustAfterTheWatchersRequestUnderARefresh)
{
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        CloseJustAfterTheWatchersRequest();
    }
}

TEST_F(WatcherJoinTest, CloseJustAfterTheWatchersRequestUnderARefreshEndsTheProgram)
{
    ExpectChildCaseEnds("WatcherJoinTest.DISABLED_CloseJustAfterTheWatchersRequestUnderARefresh", 180000);
}

// --- Batches -------------------------------------------------------------------

struct BatchCase {
    const char* name;
    const char* tabButton;
    const char* choice; // clicked before the start, or null
    const char* startButton;
    fakesdk::Op op;
};

const BatchCase kBatches[] = {
    {"NTP", "m_batchSetNTPBtn", nullptr, "m_btnSave", fakesdk::Op::SetTimeSettings},
    {"video standard", "m_batchSetPNBtn", "m_radioPal", "m_btnSave", fakesdk::Op::SetVideoFormat},
    {"network", "m_batchSetNetworkBtn", "m_dhcpCheck", "m_applyBtn", fakesdk::Op::EnableDHCP},
};

class StoppedBatchTest : public StopsWindowTest {
protected:
    static constexpr int kCameras = 4;

    // Every camera holds the batch's call; the batch runs with its first call held.
    void StartHeldBatch(const BatchCase& batch)
    {
        ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kCameras));
        Click("m_batchSetBtn");
        ASSERT_TRUE(QTest::qWaitFor([this] { return BatchPage()->isVisible(); }, 2000));
        QCheckBox* all = ShownChild<QCheckBox>(*m_window, "m_selectCheckBox");
        ASSERT_NE(all, nullptr);
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(8, all->height() / 2));
        ClickShown(batch.tabButton);
        if (batch.choice != nullptr) {
            auto* choice = ShownChild<QAbstractButton>(*m_window, batch.choice);
            ASSERT_NE(choice, nullptr);
            QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(8, choice->height() / 2));
            ASSERT_TRUE(choice->isChecked()) << batch.name;
        }
        for (int i = 0; i < kCameras; ++i) {
            fakesdk::FindCamera(MacOf(i))->Hold(batch.op);
        }
        fakesdk::ClearCalls();
        ClickShown(batch.startButton);
        ASSERT_TRUE(fakesdk::WaitForCalls(fakesdk::OpName(batch.op), 1, 10s)) << batch.name;
        m_prompt = ShownTopLevel<BatchPromptDlg>();
        ASSERT_NE(m_prompt, nullptr) << batch.name;
        // The prompt keeps the window manager's close while the batch runs.
        CloseByWindowManager(m_prompt);
        EXPECT_TRUE(m_prompt->isVisible()) << batch.name;
    }
    // The camera the batch was working on when it was stopped, and the rest.
    static std::string Reached(const BatchCase& batch)
    {
        return fakesdk::CallsOf(fakesdk::OpName(batch.op)).front().object;
    }
    static std::vector<std::string> Unreached(const BatchCase& batch)
    {
        std::vector<std::string> rest;
        for (int i = 0; i < kCameras; ++i) {
            if (MacOf(i) != Reached(batch)) {
                rest.push_back(MacOf(i));
            }
        }
        return rest;
    }

    BatchPromptDlg* m_prompt = nullptr;
};

TEST_F(StoppedBatchTest, RefreshStopsTheBatchOffTheGuiThreadSaysTheUnreachedCamerasAndSearches)
{
    for (const BatchCase& batch : kBatches) {
        SCOPED_TRACE(batch.name);
        ASSERT_NO_FATAL_FAILURE(StartHeldBatch(batch));
        Watchdog watchdog;
        const int searches = fakesdk::SearchesStarted();
        Ticker ticker;
        m_window->DoSearch(); // a Refresh that reaches the window
        EXPECT_TRUE(ticker.KeepsTicking()) << "the Refresh joined the batch on the GUI thread";
        EXPECT_EQ(fakesdk::SearchesStarted(), searches);
        const std::string reached = Reached(batch);
        fakesdk::FindCamera(reached)->Release(batch.op);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fakesdk::SearchesStarted() == searches + 1; }, 20000));
        // The cameras after the stop received nothing, and the prompt says so.
        EXPECT_EQ(fakesdk::CountCalls(fakesdk::OpName(batch.op)), 1u);
        ASSERT_TRUE(m_prompt->isVisible());
        const QString text = m_prompt->Text();
        EXPECT_TRUE(text.contains(QStringLiteral("The batch was stopped."))) << text.toStdString();
        for (const std::string& mac : Unreached(batch)) {
            EXPECT_TRUE(text.contains(QString::fromStdString(mac) + QStringLiteral(" was not reached.")))
                << mac << " in " << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QString::fromStdString(reached) + QStringLiteral(" was not"))) << text.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
        EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
        CloseWindow();
        fakesdk::Reset();
    }
}

TEST_F(StoppedBatchTest, CloseStopsTheBatchOffTheGuiThreadAndClosesOnceItHasStopped)
{
    for (const BatchCase& batch : kBatches) {
        SCOPED_TRACE(batch.name);
        ASSERT_NO_FATAL_FAILURE(StartHeldBatch(batch));
        Watchdog watchdog;
        Ticker ticker;
        testing::internal::CaptureStderr();
        m_window->close(); // the prompt blocks the window: the close comes as the window's own
        EXPECT_TRUE(ticker.KeepsTicking()) << "the close joined the batch on the GUI thread";
        EXPECT_TRUE(m_window->isVisible()); // kept, not dropped
        const std::string reached = Reached(batch);
        fakesdk::FindCamera(reached)->Release(batch.op);
        EXPECT_TRUE(Closes());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fakesdk::CountCalls(fakesdk::OpName(batch.op)), 1u);
        for (const std::string& mac : Unreached(batch)) {
            EXPECT_NE(said.find(mac + " was not reached."), std::string::npos) << mac << " in " << said;
        }
        CloseWindow();
        fakesdk::Reset();
    }
}

// --- Uploads -------------------------------------------------------------------

TEST_F(StopsWindowTest, CloseWhileTheImageIsSentSaysSoAndClosesWhenTheTransferEnds)
{
    AddCameras(1);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    ASSERT_TRUE(fakesdk::WaitForCalls("Login", 1, 10s));
    fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(0));
    camera.Hold(fakesdk::Op::UpgradeFirmware);
    Watchdog watchdog;
    auto* table = SinglePage()->findChild<QTableWidget*>(QStringLiteral("m_setTable"));
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 2)).center());
    ClickShown("m_setUpgradeBtn");
    QString file;
    ASSERT_NO_FATAL_FAILURE(WriteFirmwareImage(&file));
    QLineEdit* name = ShownChild<QLineEdit>(*m_window, "m_lineEditFileName");
    name->setFocus();
    QTest::keyClicks(name, file);
    ClickShown("m_pushButtonUpgrade");
    ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 1, 10s));
    UpgradeWaittingForm* overlay = ShownTopLevel<UpgradeWaittingForm>();
    ASSERT_NE(overlay, nullptr);
    Ticker ticker;
    m_window->close();
    auto* text = overlay->findChild<QLabel*>(QStringLiteral("m_lableText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->text() == SendingWhileClosingText(); }, 5000))
        << text->text().toStdString();
    EXPECT_TRUE(ticker.KeepsTicking());
    EXPECT_TRUE(m_window->isVisible());
    CloseByWindowManager(overlay);
    EXPECT_TRUE(overlay->isVisible());
    camera.Release(fakesdk::Op::UpgradeFirmware);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 1u);
}

} // namespace
