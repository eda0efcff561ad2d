// The window while a camera holds its answer: every call that waits on a
// camera runs off the GUI thread, the window keeps repainting under the
// overlay of the operation, a second click does not send a second request,
// and the result and its message come once the answer is in. Also the close
// during a firmware upload and the upgrade overlay that cannot be closed.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include <thread>

#include "AccountManager.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "SettingTabId.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "UpgradeWaittingForm.h"
#include "WindowProbe.h"
#include "WorkInFlight.h"

namespace {

using namespace std::chrono_literals;

// The message boxes shown, read and closed as they come.
class Tips {
public:
    // Polls every 2 ms for visible message boxes, records each one's label text and hides it, so
    // no box waits for a click and each is read once, since hidden ones are skipped.
    Tips()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* tip = qobject_cast<TipDlg*>(window);
                if (tip != nullptr && tip->isVisible()) {
                    m_texts << tip->findChild<QLabel*>(QStringLiteral("m_lableText"))->text();
                    tip->hide();
                }
            }
        });
        m_timer.start();
    }
    QStringList m_texts;

private:
    QTimer m_timer;
};

// Only top-level widgets are searched, so an overlay is found by object name only while it is a
// visible window of its own.
bool Shown(const char* objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == QLatin1String(objectName)) {
            return true;
        }
    }
    return false;
}

// Looks only at the latest recorded call of op and compares its thread with the caller's, which is
// the GUI thread in these tests; false when op was never called.
bool CallOffGuiThread(const char* op)
{
    const std::vector<fakesdk::Call> calls = fakesdk::CallsOf(op);
    return !calls.empty() && calls.back().thread != std::this_thread::get_id();
}

class CameraCallWindowTest : public MainWindowTest {
protected:
    // Ctrl+A then Delete clears the field first, so the typed text replaces the value already
    // shown rather than being appended to it.
    void TypeShown(const char* edit, const QString& text)
    {
        QLineEdit* line = ShownChild<QLineEdit>(*m_window, edit);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    // While the camera holds `op`: the overlay is up, the window repaints, a
    // second click sends nothing more; then the answer and its one message.
    void ExpectHeldCall(fakesdk::Camera& camera, fakesdk::Op op, const char* button, const char* overlay,
                        const QString& message)
    {
        // Both are created before the click, so a message or a stalled event loop during the held
        // call is caught.
        Tips tips;
        Ticker ticker;
        ClickShown(button);
        // Confirms that the request reached the fake camera, which keeps it unanswered until the
        // Release further down.
        ASSERT_TRUE(fakesdk::WaitForCalls(fakesdk::OpName(op), 1, 5s));
        EXPECT_TRUE(CallOffGuiThread(fakesdk::OpName(op)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(overlay); }, 2000)) << overlay;
        EXPECT_TRUE(ticker.KeepsTicking()) << "the window stopped";
        ClickShown(button); // blocked by the overlay, or refused
        QTest::qWait(50);
        // Still one call: the second click did not send the request again.
        EXPECT_EQ(fakesdk::CountCalls(fakesdk::OpName(op)), 1u);
        EXPECT_TRUE(tips.m_texts.isEmpty());
        camera.Release(op);
        // Waits for both the message and the overlay to be gone; the extra 50 ms lets a duplicate
        // message arrive so the list comparison below would see it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.m_texts.isEmpty() && !Shown(overlay); }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(tips.m_texts, QStringList{message});
        // No background job is left counted once the answer has been handled.
        EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
    }
};

TEST_F(CameraCallWindowTest, RenameRunsOffTheGuiThreadUnderTheBusyOverlay)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(0)));
    fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(0));
    // Held before the name is typed and applied, so the rename stays pending until released.
    camera.Hold(fakesdk::Op::SetHostname);
    TypeShown("m_setDeviceNameLineEdit", QStringLiteral("Yard"));
    ExpectHeldCall(camera, fakesdk::Op::SetHostname, "m_btnApply", "m_cameraCallBusy",
                   QStringLiteral("The device name has been changed!"));
    // After release the fake camera holds the new name.
    EXPECT_EQ(camera.State().hostname, "Yard");
}

TEST_F(CameraCallWindowTest, NetworkChangeSendsDnsThenAddressOffTheGuiThread)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn([](fakesdk::CameraSpec& spec) {
        spec.network.gateway = "169.254.0.1";
        spec.network.dns1 = "169.254.0.53";
        spec.rebootAfterNetworkChange = false;
    }));
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(0)));
    ClickShown("m_setNetworkBtn");
    fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(0));
    // Both are held so the order is visible: SetNetwork may only be sent once SetDNS has been
    // answered.
    camera.Hold(fakesdk::Op::SetDNS);
    camera.Hold(fakesdk::Op::SetNetwork);
    TypeShown("m_primaryDNSLineEdit", QStringLiteral("169.254.0.54"));
    TypeShown("m_defaultGatewayLineEdit", QStringLiteral("169.254.0.2"));
    Tips tips;
    Ticker ticker;
    ClickShown("m_applyBtn");
    ASSERT_TRUE(fakesdk::WaitForCalls("SetDNS", 1, 5s));
    EXPECT_TRUE(CallOffGuiThread("SetDNS"));
    EXPECT_TRUE(QTest::qWaitFor([] { return Shown("m_cameraCallBusy"); }, 2000));
    EXPECT_TRUE(ticker.KeepsTicking()) << "the window stopped";
    ClickShown("m_applyBtn"); // blocked by the overlay, or refused
    QTest::qWait(50);
    // While SetDNS is held, SetNetwork has not been sent at all.
    EXPECT_EQ(fakesdk::CountCalls("SetNetwork"), 0u); // the DNS change first
    EXPECT_EQ(fakesdk::CountCalls("SetDNS"), 1u);
    camera.Release(fakesdk::Op::SetDNS);
    ASSERT_TRUE(fakesdk::WaitForCalls("SetNetwork", 1, 5s));
    EXPECT_TRUE(CallOffGuiThread("SetNetwork"));
    QTest::qWait(50);
    // No message between the two calls; the single message comes only after the second answer.
    EXPECT_TRUE(tips.m_texts.isEmpty());
    camera.Release(fakesdk::Op::SetNetwork);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.m_texts.isEmpty() && !Shown("m_cameraCallBusy"); }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(tips.m_texts, QStringList{QStringLiteral("Network has been changed!")});
    EXPECT_EQ(fakesdk::CountCalls("SetDNS"), 1u);
    EXPECT_EQ(fakesdk::CountCalls("SetNetwork"), 1u);
}

TEST_F(CameraCallWindowTest, OtherSubnetReaddressRunsOffTheGuiThread)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(1)));
    fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(1));
    camera.Hold(fakesdk::Op::SetNetwork);
    QCheckBox* dhcp = ShownChild<QCheckBox>(*m_window, "m_dhcpCheckBox");
    ASSERT_NE(dhcp, nullptr);
    // Clicks near the left edge, where the box itself sits, rather than the widget's centre.
    QTest::mouseClick(dhcp, Qt::LeftButton, Qt::NoModifier, QPoint(10, dhcp->height() / 2));
    ASSERT_TRUE(dhcp->isChecked());
    // The exact text is compared, ending in a full stop, unlike the "!" expected in the other
    // network test.
    ExpectHeldCall(camera, fakesdk::Op::SetNetwork, "m_applyBtn", "m_cameraCallBusy",
                   QStringLiteral("Network has been changed."));
}

TEST_F(CameraCallWindowTest, StreamAddressIsAskedOffTheGuiThread)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(0)));
    fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(0));
    camera.Hold(fakesdk::Op::GetStreamUri);
    Ticker ticker;
    ClickShown("m_setVideoBtn");
    ASSERT_TRUE(fakesdk::WaitForCalls("GetStreamUri", 1, 5s));
    EXPECT_TRUE(CallOffGuiThread("GetStreamUri"));
    EXPECT_TRUE(QTest::qWaitFor([] { return Shown("m_cameraCallBusy"); }, 2000));
    EXPECT_TRUE(ticker.KeepsTicking());
    // While the stream address is still being asked, no stream exists yet.
    ClickShown("m_btnSetDevice"); // blocked by the overlay
    EXPECT_EQ(fakesdk::StreamsAlive(), 0);
    camera.Release(fakesdk::Op::GetStreamUri);
    // After release exactly one stream is started and the overlay is gone.
    EXPECT_TRUE(QTest::qWaitFor([] { return fakesdk::StreamsAlive() == 1 && !Shown("m_cameraCallBusy"); }, 10000));
    EXPECT_EQ(fakesdk::CountCalls("GetStreamUri"), 1u);
}

TEST_F(CameraCallWindowTest, RefreshShowsItsOverlayFirstAndWaitsForTheWatcherOffTheGuiThread)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(0));
    // Calls are cleared after login, so the wait below counts only the call made for the reboot
    // signal.
    camera.Hold(fakesdk::Op::RefreshCapabilities);
    fakesdk::ClearCalls();
    // A tab says the camera restarts: the watcher asks it and waits for its answer.
    IDevice* device = Manager()->FindDevice(MacOf(0));
    // The signal is emitted directly, without going through the tab's own controls.
    emit SettingTabManager::GetInstance()->FindTab(SETTING_TAB_NETWORK)->SigDeviceReboot(device);
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", 1, 10s));
    const int searches = fakesdk::SearchesStarted();
    Ticker ticker;
    Click("m_serachBtn");
    // Checked straight after the click, with no wait, so the overlay must be shown before the held
    // call finishes.
    EXPECT_TRUE(Overlay()->isVisible()); // at once, before the wait
    EXPECT_TRUE(ticker.KeepsTicking()) << "the window stopped";
    Click("m_serachBtn");                            // blocked by the overlay
    // No new search starts while the held call is unanswered, even after a second click.
    EXPECT_EQ(fakesdk::SearchesStarted(), searches); // the watcher's camera is still in use
    camera.Release(fakesdk::Op::RefreshCapabilities);
    // The event loop runs meanwhile: the search starts from a queued signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakesdk::SearchesStarted() == searches + 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    QTest::qWait(50);
    // After 50 more ms there is still exactly one new search for the two clicks.
    EXPECT_EQ(fakesdk::SearchesStarted(), searches + 1);
}

class UploadCloseTest : public CameraCallWindowTest {
protected:
    // uploadDelay is passed to the fake camera; with holdTransfer, UpgradeFirmware is held before
    // the upgrade starts. Returns once the upgrade overlay window is shown.
    void StartUpgrade(std::chrono::milliseconds uploadDelay, bool holdTransfer = false)
    {
        ASSERT_NO_FATAL_FAILURE(StartLoggedIn([&](fakesdk::CameraSpec& spec) { spec.uploadDelay = uploadDelay; }));
        if (holdTransfer) {
            fakesdk::FindCamera(MacOf(0))->Hold(fakesdk::Op::UpgradeFirmware);
        }
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(0)));
        ClickShown("m_setUpgradeBtn");
        QString file;
        ASSERT_NO_FATAL_FAILURE(WriteFirmwareImage(&file));
        TypeShown("m_lineEditFileName", file);
        ClickShown("m_pushButtonUpgrade");
        ASSERT_TRUE(QTest::qWaitFor([] { return Shown("UpgradeWaittingForm"); }, 2000));
    }
};

TEST_F(UploadCloseTest, CloseDuringTheRequestedDelayEndsAtOnceAndSendsNothing)
{
    // With a 60 s delay the upgrade is still waiting when the close comes, so no firmware call
    // must have been made.
    ASSERT_NO_FATAL_FAILURE(StartUpgrade(60s));
    m_window->close(); // the window manager's close: the caption is under the overlay
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isVisible(); }, 5000));
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 0u);
    EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
}

TEST_F(UploadCloseTest, CloseWhileSendingWaitsUnderTheOverlayWithoutBlockingTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartUpgrade(0ms, true)); // the file is being sent until released
    ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 1, 5s));
    Ticker ticker;
    m_window->close();
    // The close returns while the upload is still held, and the event loop keeps running.
    EXPECT_TRUE(ticker.KeepsTicking()) << "the close joined the upload";
    EXPECT_TRUE(m_window->isVisible()); // a camera cut off mid-image is worse off
    EXPECT_NE(ShownTopLevel<UpgradeWaittingForm>(), nullptr);
    fakesdk::FindCamera(MacOf(0))->Release(fakesdk::Op::UpgradeFirmware);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isVisible(); }, 5000));
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 1u);
}

TEST_F(UploadCloseTest, UpgradeOverlayIsModalAndCannotBeClosedWhileTheUpgradeRuns)
{
    ASSERT_NO_FATAL_FAILURE(StartUpgrade(60s));
    UpgradeWaittingForm* overlay = ShownTopLevel<UpgradeWaittingForm>();
    ASSERT_NE(overlay, nullptr);
    // Any modality other than NonModal is accepted.
    EXPECT_NE(overlay->windowModality(), Qt::NonModal);
    overlay->close(); // Alt+F4
    EXPECT_TRUE(overlay->isVisible());
    const int searches = fakesdk::SearchesStarted();
    Click("m_serachBtn");
    Click("m_batchSetBtn");
    QTest::qWait(50);
    EXPECT_EQ(fakesdk::SearchesStarted(), searches);
    // The batch button did not change the page behind the overlay.
    EXPECT_EQ(ShownPage(), SinglePage());
    EXPECT_TRUE(overlay->isVisible());
}

} // namespace
