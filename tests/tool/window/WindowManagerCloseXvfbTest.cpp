// A user's close of the main window on a real X server (a private Xvfb): the
// window manager's close, sent as a window manager sends it (a WM_DELETE_WINDOW
// client message to the window), a click on the caption's close button made by
// the server itself, and the window manager's close of the overlay itself
// (Alt+F4 on it). While a modal window covers the main window, Qt on its own
// drops the first two; the window must still close, once its work has stopped
// or the message box in front has gone, and the last window's close that ends
// the program's event loop must come. Alt+F4 on an overlay that shows a
// finished verdict dismisses it instead, and a close kept behind a message box
// stops the reboot watcher at once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <functional>
#include <memory>

#include "AccountManager.h"
#include "BatchPromptDlg.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "TipDlg.h"
#include "UpgradeWaittingForm.h"
#include "WindowProbe.h"
#include "WorkInFlight.h"
#include "XUserInput.h"
#include "XvfbSuite.h"

namespace {

using namespace std::chrono_literals;

class WindowManagerCloseTest : public XvfbSuite<MainWindowTest> {
protected:
    // Room for the whole main window: a pointer cannot reach past the screen's edge.
    static void SetUpTestSuite() { StartXvfb("1600x1000x24"); }

    // `count` cameras found and logged in, the busy overlay gone.
    void StartLoggedIn(int count, std::chrono::milliseconds uploadDelay = {})
    {
        AccountManager::GetInstance()->WriteAccount("admin", "secret");
        AccountManager::ReleaseInstance();
        for (int i = 0; i < count; ++i) {
            fakesdk::CameraSpec spec = CameraNumber(i);
            spec.uploadDelay = uploadDelay;
            fakesdk::AddCamera(spec);
        }
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fakesdk::CountCalls("Login") >= size_t(count); }, 10000));
    }

    // A single camera's upgrade, held in the camera's requested delay before
    // the image is sent, under the upgrade overlay.
    void StartUpgradeInItsDelay() { StartUpgrade(60s); }

    void StartUpgrade(std::chrono::milliseconds uploadDelay)
    {
        ASSERT_NO_FATAL_FAILURE(StartLoggedIn(1, uploadDelay));
        ASSERT_NO_FATAL_FAILURE(ClickFirstRow());
        QPushButton* tabButton = nullptr;
        for (QPushButton* button : m_window->findChildren<QPushButton*>(QStringLiteral("m_setUpgradeBtn"))) {
            tabButton = button->isVisible() ? button : tabButton;
        }
        ASSERT_NE(tabButton, nullptr);
        QTest::mouseClick(tabButton, Qt::LeftButton);
        QString file;
        ASSERT_NO_FATAL_FAILURE(WriteFirmwareImage(&file));
        QLineEdit* name = nullptr;
        for (QLineEdit* edit : m_window->findChildren<QLineEdit*>(QStringLiteral("m_lineEditFileName"))) {
            name = edit->isVisible() ? edit : name;
        }
        ASSERT_NE(name, nullptr);
        name->setText(file);
        QPushButton* upgrade = nullptr;
        for (QPushButton* button : m_window->findChildren<QPushButton*>(QStringLiteral("m_pushButtonUpgrade"))) {
            upgrade = button->isVisible() ? button : upgrade;
        }
        ASSERT_NE(upgrade, nullptr);
        QTest::mouseClick(upgrade, Qt::LeftButton);
        UpgradeWaittingForm* overlay = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (UpgradeWaittingForm* each : m_window->findChildren<UpgradeWaittingForm*>()) {
                    overlay = each->isVisible() ? each : overlay;
                }
                return overlay != nullptr;
            },
            5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == overlay; }, 5000));
    }

    QWidget* CloseButton() { return Child<QWidget>("m_closeBtn"); }

    void ClickShown(const char* button)
    {
        auto* shown = ShownChild<QAbstractButton>(*m_window, button);
        ASSERT_NE(shown, nullptr) << button;
        QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, QPoint(8, shown->height() / 2));
    }

    // The batch page's video standard batch over the `count` cameras found;
    // each camera it reaches restarts, and the watcher asks after it. Returns
    // once the batch has ended, with its prompt if that is still shown.
    BatchPromptDlg* RunVideoStandardBatch(int count)
    {
        Click("m_batchSetBtn");
        EXPECT_TRUE(QTest::qWaitFor([this] { return BatchPage()->isVisible(); }, 5000));
        ClickShown("m_selectCheckBox");
        ClickShown("m_batchSetPNBtn");
        ClickShown("m_radioPal");
        ClickShown("m_btnSave");
        const bool ended = QTest::qWaitFor(
            [&] {
                return fakesdk::CountCalls("SetVideoFormat") >= size_t(count) && WorkInFlight::Instance().Count() == 0;
            },
            20000);
        EXPECT_TRUE(ended) << "the batch did not end";
        BatchPromptDlg* prompt = ShownTopLevel<BatchPromptDlg>();
        EXPECT_TRUE(prompt == nullptr || !prompt->IsRunning());
        return prompt;
    }

    // Runs the application's event loop as main() does: true when it ends by
    // itself, through the close of the program's last window, within 30 s.
    bool ProgramEnds()
    {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        deadline.start(30000);
        return QApplication::exec() == 0 && !m_window->isVisible();
    }

    // Clicks `button`, whose click opens a tip and runs the tip's loop under
    // it, and makes the user's close (`how`: the window manager's or the
    // caption button's) from inside that loop as soon as the tip is in front,
    // `beforeClose` just before it is sent. Then runs the program's loop.
    void CloseUnderATip(const char* button, bool byWindowManager, const std::function<void()>& beforeClose = {})
    {
        bool tipSeen = false;
        bool sent = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* tip = qobject_cast<TipDlg*>(QApplication::activeModalWidget());
            if (tip == nullptr || !tip->isVisible() || tipSeen) {
                return;
            }
            tipSeen = true;
            if (beforeClose) {
                beforeClose();
            }
            sent = byWindowManager ? CloseByWindowManager(*m_window) : ClickThroughServer(CloseButton());
        });
        user.start(20);
        auto* clicked = ShownChild<QPushButton>(*m_window, button);
        ASSERT_NE(clicked, nullptr);
        QTimer::singleShot(0, clicked, [clicked] { QTest::mouseClick(clicked, Qt::LeftButton); });
        EXPECT_TRUE(ProgramEnds()) << "the close under the tip was lost";
        EXPECT_TRUE(tipSeen) << "no tip";
        EXPECT_TRUE(sent) << "the X server could not be reached";
    }
};

enum class UserClose { WindowManager, CloseButton, OverlayItself };

std::string CloseName(const ::testing::TestParamInfo<UserClose>& info)
{
    switch (info.param) {
    case UserClose::WindowManager: return "WindowManager";
    case UserClose::CloseButton: return "CloseButton";
    case UserClose::OverlayItself: return "OverlayItself";
    }
    return "";
}

class CloseBehindTheUpgradeOverlay : public WindowManagerCloseTest, public ::testing::WithParamInterface<UserClose> {};

TEST_P(CloseBehindTheUpgradeOverlay, InTheRequestedDelayStopsTheUpgradeAndClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartUpgradeInItsDelay());
    switch (GetParam()) {
    case UserClose::WindowManager: ASSERT_TRUE(CloseByWindowManager(*m_window)); break;
    case UserClose::CloseButton: ASSERT_TRUE(ClickThroughServer(CloseButton())) << "no XTEST"; break;
    case UserClose::OverlayItself: ASSERT_TRUE(CloseByWindowManager(*QApplication::activeModalWidget())); break;
    }
    EXPECT_TRUE(ProgramEnds()) << "the close was lost";
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 0u); // stopped in the delay: no image sent
    EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(UserCloses, CloseBehindTheUpgradeOverlay,
                         ::testing::Values(UserClose::WindowManager, UserClose::CloseButton, UserClose::OverlayItself),
                         CloseName);

// The tip of the batch network tab ("Please input ip start range...") runs
// its own modal loop under the tab's Apply: a close that comes meanwhile is
// kept and carried out once the tip has gone.
class CloseUnderTheTip : public WindowManagerCloseTest, public ::testing::WithParamInterface<UserClose> {};

TEST_P(CloseUnderTheTip, IsCarriedOutOnceTheTipHasGone)
{
    AccountManager::GetInstance()->WriteAccount("admin", "secret");
    AccountManager::ReleaseInstance();
    fakesdk::AddCamera(CameraNumber(0));
    // Set before the window starts its workers, which read the timings.
    ToolTimings timings = CurrentToolTimings();
    timings.messageBoxClose = 3s; // the tip goes by itself
    SetToolTimings(timings);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("Login") > 0; }, 10000));
    Click("m_batchSetBtn");
    ASSERT_TRUE(QTest::qWaitFor([this] { return BatchPage()->isVisible(); }, 5000));
    auto* all = ShownChild<QCheckBox>(*m_window, "m_selectCheckBox");
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(8, all->height() / 2));
    auto* dhcp = ShownChild<QCheckBox>(*m_window, "m_dhcpCheck");
    ASSERT_NE(dhcp, nullptr);
    if (dhcp->isChecked()) {
        QTest::mouseClick(dhcp, Qt::LeftButton, Qt::NoModifier, QPoint(8, dhcp->height() / 2));
    }
    CloseUnderATip("m_applyBtn", GetParam() == UserClose::WindowManager);
}

INSTANTIATE_TEST_SUITE_P(UserCloses, CloseUnderTheTip,
                         ::testing::Values(UserClose::WindowManager, UserClose::CloseButton), CloseName);

// Sees an event of one type reach the object it watches or, on the
// application, any object.
class EventSeen : public QObject {
public:
    explicit EventSeen(QEvent::Type type) : m_type(type) {}
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen = seen || event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};

TEST_F(WindowManagerCloseTest, AClickOnTheUpgradeOverlayAwayFromTheCloseButtonLeavesTheWindowOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartUpgradeInItsDelay());
    QWidget* overlay = QApplication::activeModalWidget();
    EventSeen released(QEvent::MouseButtonRelease);
    EventSeen closed(QEvent::Close);
    qApp->installEventFilter(&released);
    m_window->installEventFilter(&closed);
    const bool sent = ClickThroughServer(overlay);
    const bool seen = QTest::qWaitFor([&] { return released.seen; }, 10000);
    QCoreApplication::processEvents(); // a close queued by the click would reach the window here
    qApp->removeEventFilter(&released);
    m_window->removeEventFilter(&closed);
    ASSERT_TRUE(sent) << "no XTEST";
    ASSERT_TRUE(seen) << "the click never reached the overlay";
    EXPECT_FALSE(closed.seen);
    EXPECT_EQ(QApplication::activeModalWidget(), overlay);
}

TEST_F(WindowManagerCloseTest, TheCloseButtonClosesTheWindowAtOnceWithNoOverlayUp)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(ClickThroughServer(CloseButton())) << "no XTEST";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isVisible(); }, 10000)) << "the click was lost";
}

// Alt+F4 on an overlay or a prompt that covers no work any more (its verdict
// or its batch's end is shown, nothing is in flight) does what the overlay's
// OK does: it goes, the window stays, and the window's own close still ends
// the program.
enum class FinishedOverlay { Upgrade, BatchPrompt };

std::string OverlayName(const ::testing::TestParamInfo<FinishedOverlay>& info)
{
    return info.param == FinishedOverlay::Upgrade ? "Upgrade" : "BatchPrompt";
}

class AltF4OnAFinishedOverlay : public WindowManagerCloseTest, public ::testing::WithParamInterface<FinishedOverlay> {
protected:
    QWidget* ShowFinishedOverlay()
    {
        if (GetParam() == FinishedOverlay::BatchPrompt) {
            UseQuickNetworkBatches(60s); // the prompt stays after its batch
            StartLoggedIn(2);
            return HasFatalFailure() ? nullptr : RunVideoStandardBatch(2);
        }
        ToolTimings timings = CurrentToolTimings();
        timings.upgradeInstallWait = 1ms; // the verdict comes at once
        SetToolTimings(timings);
        StartUpgrade(0ms);
        if (HasFatalFailure()) {
            return nullptr;
        }
        auto* overlay = ShownTopLevel<UpgradeWaittingForm>();
        auto* ok = overlay == nullptr ? nullptr : overlay->findChild<QWidget*>(QStringLiteral("m_pushButtonOK"));
        const bool ended =
            ok != nullptr &&
            QTest::qWaitFor([&] { return ok->isVisible() && WorkInFlight::Instance().Count() == 0; }, 20000);
        EXPECT_TRUE(ended) << "no verdict";
        return ended ? overlay : nullptr;
    }
};

TEST_P(AltF4OnAFinishedOverlay, DismissesItAndTheWindowStays)
{
    QWidget* overlay = ShowFinishedOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(QApplication::activeModalWidget(), overlay);
    EventSeen closed(QEvent::Close);
    m_window->installEventFilter(&closed);
    ASSERT_TRUE(CloseByWindowManager(*overlay));
    const bool answered = QTest::qWaitFor([&] { return !overlay->isVisible() || !m_window->isVisible(); }, 10000);
    QCoreApplication::processEvents(); // a close of the window queued meanwhile would reach it here
    m_window->removeEventFilter(&closed);
    ASSERT_TRUE(answered) << "the close was lost";
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(m_window->isVisible()) << "the overlay's close closed the program";
    EXPECT_FALSE(closed.seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(ClickThroughServer(CloseButton())) << "no XTEST";
    EXPECT_TRUE(ProgramEnds());
}

INSTANTIATE_TEST_SUITE_P(Overlays, AltF4OnAFinishedOverlay,
                         ::testing::Values(FinishedOverlay::Upgrade, FinishedOverlay::BatchPrompt), OverlayName);

// Sees a user's close reach the program: the first client message or button
// release the X server hands it after Arm. The last native filter installed
// is asked first, so this one sees it before the window's own does, and notes
// how many watcher requests the cameras had received by then.
class CloseArrival : public QAbstractNativeEventFilter {
public:
    CloseArrival() { qApp->installNativeEventFilter(this); }
    ~CloseArrival() override { qApp->removeNativeEventFilter(this); }
    CloseArrival(const CloseArrival&) = delete;
    CloseArrival& operator=(const CloseArrival&) = delete;

    void Arm() { m_armed = true; }
    bool Seen() const { return m_seen; }
    // The watcher's requests counted once the program has handled the close:
    // its filter queues the close, so the count is taken two queue turns on,
    // behind it. A loaded machine may let the watcher begin a request of its
    // own between the event and that turn; that one came before the close.
    size_t RequestsBefore() const { return *m_requests; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* /*result*/) override
    {
        if (!m_armed || m_seen || eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        const bool release =
            type == XCB_BUTTON_RELEASE ||
            (type == XCB_GE_GENERIC &&
             static_cast<const xcb_ge_generic_event_t*>(message)->event_type == XCB_INPUT_BUTTON_RELEASE);
        if (type == XCB_CLIENT_MESSAGE || release) {
            m_seen = true;
            *m_requests = fakesdk::CountCalls("RefreshCapabilities");
            std::shared_ptr<size_t> requests = m_requests;
            QTimer::singleShot(0, qApp, [requests] {
                QTimer::singleShot(0, qApp, [requests] { *requests = fakesdk::CountCalls("RefreshCapabilities"); });
            });
        }
        return false;
    }

private:
    bool m_armed = false;
    bool m_seen = false;
    std::shared_ptr<size_t> m_requests = std::make_shared<size_t>(0);
};

// Alt+F4 on an overlay or a prompt that still covers work is a close of the
// program, as before: the busy overlay of a search the cameras have not
// answered yet (no work in flight, only its dots run), and a batch's prompt
// while a camera holds the batch's call.
enum class CoveredWork { Search, Batch };

std::string WorkName(const ::testing::TestParamInfo<CoveredWork>& info)
{
    return info.param == CoveredWork::Search ? "Search" : "Batch";
}

class AltF4OnAnOverlayThatCoversWork : public WindowManagerCloseTest,
                                       public ::testing::WithParamInterface<CoveredWork> {
protected:
    void TearDown() override
    {
        fakesdk::ReleaseSearches();
        for (int i = 0; i < 2; ++i) {
            if (fakesdk::Camera* camera = fakesdk::FindCamera(MacOf(i))) {
                camera->ReleaseAll();
            }
        }
        WindowManagerCloseTest::TearDown();
    }
};

TEST_P(AltF4OnAnOverlayThatCoversWork, ClosesTheProgram)
{
    if (GetParam() == CoveredWork::Search) {
        fakesdk::HoldSearches();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeModalWidget() == Overlay(); }, 10000));
        ASSERT_EQ(WorkInFlight::Instance().Count(), 0);
        ASSERT_TRUE(CloseByWindowManager(*Overlay()));
        EXPECT_TRUE(ProgramEnds()) << "the overlay's close was lost";
        return;
    }
    constexpr int kCameras = 2;
    UseQuickNetworkBatches(60s);
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kCameras));
    for (int i = 0; i < kCameras; ++i) {
        fakesdk::FindCamera(MacOf(i))->Hold(fakesdk::Op::SetVideoFormat);
    }
    Click("m_batchSetBtn");
    ASSERT_TRUE(QTest::qWaitFor([this] { return BatchPage()->isVisible(); }, 5000));
    ClickShown("m_selectCheckBox");
    ClickShown("m_batchSetPNBtn");
    ClickShown("m_radioPal");
    ClickShown("m_btnSave");
    ASSERT_TRUE(fakesdk::WaitForCalls("SetVideoFormat", 1, 10s));
    BatchPromptDlg* prompt = ShownTopLevel<BatchPromptDlg>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == prompt; }, 5000));
    // The camera answers once the close has reached the program (queued
    // after the close the program's own filter queues for the same event).
    CloseArrival arrival;
    bool released = false;
    QTimer camera;
    QObject::connect(&camera, &QTimer::timeout, [&] {
        if (arrival.Seen() && !released) {
            released = true;
            QTimer::singleShot(0, [] {
                for (int i = 0; i < kCameras; ++i) {
                    fakesdk::FindCamera(MacOf(i))->ReleaseAll();
                }
            });
        }
    });
    camera.start(20);
    arrival.Arm();
    ASSERT_TRUE(CloseByWindowManager(*prompt));
    EXPECT_TRUE(ProgramEnds()) << "the prompt's close was lost";
    EXPECT_EQ(fakesdk::CountCalls("SetVideoFormat"), 1u) << "the batch went on after the close";
}

INSTANTIATE_TEST_SUITE_P(Overlays, AltF4OnAnOverlayThatCoversWork,
                         ::testing::Values(CoveredWork::Search, CoveredWork::Batch), WorkName);

// Twenty cameras restarting after a batch wait in the watcher's queue, and
// a rename's result tip is up: the user's close is kept until the tip goes,
// but the watcher stops at once. At most the request it had already begun
// reaches a camera after the close.
class CloseUnderARenameTip : public WindowManagerCloseTest, public ::testing::WithParamInterface<UserClose> {};

TEST_P(CloseUnderARenameTip, SendsNoWatcherRequestAfterTheClose)
{
    constexpr int kCameras = 20;
    UseQuickNetworkBatches(1ms); // the prompt goes at once after its batch
    ToolTimings timings = CurrentToolTimings();
    timings.messageBoxClose = 3s; // the tip goes by itself
    SetToolTimings(timings);
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kCameras));
    for (int i = 0; i < kCameras; ++i) {
        fakesdk::FindCamera(MacOf(i))->SetResult(fakesdk::Op::RefreshCapabilities, DEVICE_ERR_CAPABILITIES);
    }
    RunVideoStandardBatch(kCameras);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownTopLevel<BatchPromptDlg>() == nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("RefreshCapabilities") >= size_t(kCameras); }, 20000))
        << "the watcher does not ask after the cameras";
    Click("m_setBtn");
    ASSERT_TRUE(QTest::qWaitFor([this] { return SinglePage()->isVisible(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(ClickFirstRow());
    auto* name = ShownChild<QLineEdit>(*m_window, "m_setDeviceNameLineEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Yard"));
    CloseArrival arrival;
    ASSERT_NO_FATAL_FAILURE(
        CloseUnderATip("m_btnApply", GetParam() == UserClose::WindowManager, [&arrival] { arrival.Arm(); }));
    ASSERT_TRUE(arrival.Seen()) << "the close never reached the program";
    EXPECT_EQ(fakesdk::CountCalls("SetHostname"), 1u);
    EXPECT_LE(fakesdk::CountCalls("RefreshCapabilities"), arrival.RequestsBefore() + 1)
        << "watcher requests reached the cameras after the close";
}

INSTANTIATE_TEST_SUITE_P(UserCloses, CloseUnderARenameTip,
                         ::testing::Values(UserClose::WindowManager, UserClose::CloseButton), CloseName);

} // namespace
