// The single-device firmware tab: the file choice and checks, the worker's
// calls and verdicts, and what a search, a switch or a close does to a
// running upgrade.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include "DiffNetSegmentForm.h"
#include "LateRelease.h"
#include "LoggingRealClock.h"
#include "PixelProbe.h"
#include "RecordingClock.h"
#include "Screenshots.h"
#include "SetUpgradeForm.h"
#include "TabFixture.h"
#include "UpgradeStopNotice.h"
#include "UpgradeWaittingForm.h"
#include "WorkInFlight.h"

namespace {

// An upgrade is over only once its worker has said so, after its verdict is
// shown: until then the tab rightly takes no second upgrade.
bool WaitForTheLastUpgradeToEnd()
{
    return QTest::qWaitFor([] { return WorkInFlight::Instance().Count() == 0; }, 30000);
}

using namespace std::chrono_literals;

const QString kDeselected = QStringLiteral("The camera was deselected, the result of its upgrade is not shown.");

class UpgradeTabTest : public TabFixture<SetUpgradeForm> {
protected:
    void SetUp() override
    {
        TabFixture::SetUp();
        // Timings change only before the page's and the tab's workers exist.
        ToolTimings timings = CurrentToolTimings();
        ChangeTimings(timings);
        SetToolTimings(timings);
        ASSERT_TRUE(m_files.isValid());
        WriteFile("good.bin", "firmware image");
        WriteFile("empty.bin", "");
        QDir(m_files.path()).mkdir(QStringLiteral("folder"));
        // Cameras 0 and 2 log in; camera 1 refuses.
        AddCameras(3, [](int i, fakesdk::CameraSpec& spec) { spec.firmwareVersion = i == 0 ? "V1.0.0" : "V1.5.0"; });
        fakesdk::FindCamera(MacOf(1))->SetResult(fakesdk::Op::Login, DEVICE_ERR_CAPABILITIES);
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search());
        ASSERT_NO_FATAL_FAILURE(OpenTab(530, 358));
    }

    virtual void ChangeTimings(ToolTimings&) {}

    QString FilePath(const char* name) const { return m_files.filePath(QString::fromLatin1(name)); }
    void WriteFile(const char* name, const QByteArray& content)
    {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    IDevice* Camera(int number) { return Manager()->FindDevice(MacOf(number)); }
    void Select(int number) { SelectForTab(Camera(number), SETTING_TAB_UPGRADE); }

    UpgradeWaittingForm* Overlay() { return m_tab->findChild<UpgradeWaittingForm*>(); }
    QString OverlayText() { return Overlay()->findChild<QLabel*>(QStringLiteral("m_lableText"))->text(); }
    QPushButton* OverlayOk() { return Overlay()->findChild<QPushButton*>(QStringLiteral("m_pushButtonOK")); }
    bool WaitForOverlayText(const QString& text)
    {
        for (int i = 0; i < 1000 && OverlayText() != text; ++i) {
            QTest::qWait(5);
        }
        return OverlayText() == text;
    }

    // Clicks Browse and answers the file dialog: types `typed` and presses
    // Enter, or presses Escape when it is empty. Returns the dialog's title.
    QString ChooseFile(const QString& typed)
    {
        QString title;
        QTimer::singleShot(0, m_tab.get(), [&] {
            auto* dialog = m_tab->findChild<QFileDialog*>(QStringLiteral("m_upgradeFileDialog"));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            title = dialog->windowTitle();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            if (typed.isEmpty()) {
                QTest::keyClick(name, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        ClickOn("m_pushButtonSelFile");
        return title;
    }

    // Upgrades camera 0 with the good file, as the user starts it.
    void StartUpgrade()
    {
        Select(0);
        TypeInto("m_lineEditFileName", FilePath("good.bin"));
        ClickOn("m_pushButtonUpgrade");
    }

    // Starts an upgrade (with a LoggingRealClock installed) and returns once
    // the worker waits.
    void StartUpgradeIntoItsWait()
    {
        StartUpgrade();
        ASSERT_TRUE(fakesdk::WaitForCalls("Wait", 1, 5s, "UpgradeWorker"));
    }

    // The worker's steps in the log: camera calls of the upgrade and its waits.
    static QStringList WorkerSteps()
    {
        QStringList steps;
        for (const fakesdk::Call& call : fakesdk::Calls()) {
            if (call.op == "UpgradeFirmware" || call.op == "RefreshFirmwareVersion") {
                steps << QString::fromStdString(call.op);
            } else if (call.object == "UpgradeWorker") {
                steps << QString::fromStdString(call.op + " " + call.args);
            }
        }
        return steps;
    }

    QTemporaryDir m_files;
};

// The install wait lasts as long as a real one would or longer: only a stop ends it.
class UpgradeTabLongWaitTest : public UpgradeTabTest {
    void ChangeTimings(ToolTimings& timings) override { timings.upgradeInstallWait = 10min; }
};

// An install wait that ends soon: a worker left running asks the camera.
class UpgradeTabShortWaitTest : public UpgradeTabTest {
    void ChangeTimings(ToolTimings& timings) override { timings.upgradeInstallWait = 1s; }
};

// A bar that grows 20 ms a step, to be seen in a screenshot.
class UpgradeTabScreenshotTest : public UpgradeTabTest {
    void ChangeTimings(ToolTimings& timings) override { timings.upgradeBarDuration = 7000ms; }
};

TEST_F(UpgradeTabTest, ChecksComeInOrderAndOnlyAReadableFileOfACameraLoggedInIsSent)
{
    RecordingClock clock;
    struct Case {
        const char* label;
        QString file;
        int camera; // -1: none
        QString message;
    };
    const Case cases[] = {
        {"no file", QString(), 0, QStringLiteral("Please select upgrade file!")},
        {"blanks, no camera", QStringLiteral("   "), -1, QStringLiteral("Please select upgrade file!")},
        {"missing file", FilePath("missing.bin"), 0, QStringLiteral("The upgrade file does not exist!")},
        {"empty file", FilePath("empty.bin"), 0, QStringLiteral("The upgrade file is empty!")},
        {"a folder", FilePath("folder"), 0, QStringLiteral("The upgrade file cannot be read!")},
        {"no camera", FilePath("good.bin"), -1, QStringLiteral("Please select a device!")},
        {"camera not logged in", FilePath("good.bin"), 1,
         QStringLiteral("Device is not connected, please enter username and password and connected!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.camera < 0) {
            SettingTabManager::GetInstance()->ForgetDevice();
        } else {
            Select(c.camera);
        }
        TypeInto("m_lineEditFileName", c.file);
        EXPECT_EQ(MessagesDuring([&] { ClickOn("m_pushButtonUpgrade"); }), QStringList{c.message});
        EXPECT_FALSE(Overlay()->isVisible());
    }
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 0u);

    // The same file with a camera logged in goes to the camera as typed.
    Select(0);
    const QString good = FilePath("good.bin");
    TypeInto("m_lineEditFileName", good);
    EXPECT_TRUE(MessagesDuring([&] { ClickOn("m_pushButtonUpgrade"); }).isEmpty());
    EXPECT_TRUE(Overlay()->isVisible());
    ASSERT_TRUE(WaitForOverlayText(QStringLiteral("The version is not changed after upgrading, please check it!")));
    const std::vector<fakesdk::Call> uploads = fakesdk::CallsOf("UpgradeFirmware");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].object, MacOf(0));
    EXPECT_EQ(uploads[0].args, good.toStdString());
}

TEST_F(UpgradeTabTest, BrowseFillsTheFieldCancelKeepsItAndAFileGoneSinceIsNotSent)
{
    Select(0);
    EXPECT_EQ(ChooseFile(FilePath("good.bin")), QStringLiteral("Open Upgrade File"));
    QLineEdit* field = Child<QLineEdit>("m_lineEditFileName");
    EXPECT_EQ(field->text(), FilePath("good.bin"));
    ChooseFile(QString());
    EXPECT_EQ(field->text(), FilePath("good.bin"));

    ASSERT_TRUE(QFile::remove(FilePath("good.bin")));
    EXPECT_EQ(MessagesDuring([&] { ClickOn("m_pushButtonUpgrade"); }),
              QStringList{QStringLiteral("The upgrade file does not exist!")});
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 0u);
}

TEST_F(UpgradeTabTest, TheVerdictFollowsTheUploadAndTheVersionReadBackAfterTheInstallWait)
{
    RecordingClock clock;
    fakesdk::Camera* camera = fakesdk::FindCamera(MacOf(0));
    struct Case {
        const char* label;
        int uploadResult;
        bool refreshFails;
        std::string versionAfter;
        QString verdict;
        QStringList steps;
    };
    const QStringList failedUpload{QStringLiteral("UpgradeFirmware")};
    const QStringList fullRun{QStringLiteral("UpgradeFirmware"), QStringLiteral("Wait 240000"),
                              QStringLiteral("RefreshFirmwareVersion")};
    const Case cases[] = {
        {"no upload address", DEVICE_ERR_UPLOAD_URI, false, "", QStringLiteral("Get upload url failed"), failedUpload},
        {"upload fails", DEVICE_ERR_UPLOAD_FILE, false, "", QStringLiteral("Upload file failed"), failedUpload},
        {"no answer after the wait", 0, true, "", QStringLiteral("Upgrade failed!"), fullRun},
        {"old version", 0, false, "", QStringLiteral("The version is not changed after upgrading, please check it!"),
         fullRun},
        {"new version", 0, false, "V2.0.0", QStringLiteral("Upgrade success!"), fullRun},
    };
    Select(0);
    TypeInto("m_lineEditFileName", FilePath("good.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fakesdk::ClearCalls();
        camera->SetResult(fakesdk::Op::UpgradeFirmware, c.uploadResult);
        camera->SetResult(fakesdk::Op::RefreshFirmwareVersion, c.refreshFails ? 1 : 0);
        camera->Change([&](fakesdk::CameraSpec& spec) { spec.firmwareAfterUpgrade = c.versionAfter; });

        ASSERT_TRUE(WaitForTheLastUpgradeToEnd());
        ClickOn("m_pushButtonUpgrade");
        EXPECT_EQ(OverlayText(), QStringLiteral("Upgrading..."));
        EXPECT_EQ(Overlay()->geometry(), m_tab->geometry());
        // The bar grows in 350 steps over 246 s.
        const auto timers = TimersOf(*Overlay());
        ASSERT_EQ(timers.size(), 1);
        EXPECT_EQ(timers[0].interval, 246000 / 350);

        ASSERT_TRUE(WaitForOverlayText(c.verdict));
        EXPECT_TRUE(OverlayOk()->isVisible());
        EXPECT_TRUE(TimersOf(*Overlay()).isEmpty());
        EXPECT_EQ(WorkerSteps(), c.steps);
        QTest::mouseClick(OverlayOk(), Qt::LeftButton);
        EXPECT_FALSE(Overlay()->isVisible());
    }
    EXPECT_EQ(Child<QLabel>("m_labelCurrentVersion")->text(), QStringLiteral("V2.0.0"));
}

TEST_F(UpgradeTabTest, ASecondClickDuringAnUpgradeStartsNothing)
{
    fakesdk::Camera* camera = fakesdk::FindCamera(MacOf(0));
    camera->Hold(fakesdk::Op::UpgradeFirmware);
    StartUpgrade();
    ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 1, 5s));
    EXPECT_TRUE(MessagesDuring([&] { ClickOn("m_pushButtonUpgrade"); }).isEmpty());
    camera->SetResult(fakesdk::Op::UpgradeFirmware, DEVICE_ERR_UPLOAD_FILE);
    camera->Release(fakesdk::Op::UpgradeFirmware);
    ASSERT_TRUE(WaitForOverlayText(QStringLiteral("Upload file failed")));
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 1u);
}

TEST_F(UpgradeTabLongWaitTest, ASearchDuringTheInstallWaitEndsTheWorkerBeforeTheCamerasGo)
{
    LoggingRealClock clock;
    ASSERT_NO_FATAL_FAILURE(StartUpgradeIntoItsWait()); // a stop must wake it

    ASSERT_TRUE(Search()); // deletes the camera the worker held
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
    EXPECT_EQ(OverlayText(), kDeselected);
    EXPECT_TRUE(OverlayOk()->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(OverlayText(), kDeselected);
}

TEST_F(UpgradeTabTest, ChoosingAnotherCameraDuringTheUploadWaitsForItThenSkipsTheWait)
{
    RecordingClock clock;
    DiffNetSegmentForm otherTab(nullptr);
    fakesdk::Camera* camera = fakesdk::FindCamera(MacOf(0));
    camera->Hold(fakesdk::Op::UpgradeFirmware);
    StartUpgrade();
    ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 1, 5s));

    // The camera answers once the tab has let go of it: the stop is asked
    // during the upload. A choice that waited for the upload gets the answer
    // after 30 s instead of hanging, and fails.
    std::atomic<bool> chosen{false};
    LateRelease release([&chosen] { return chosen.load(); }, fakesdk::Op::UpgradeFirmware, MacOf(0));
    SelectForTab(Camera(1), SETTING_TAB_DIFF_NETWORK);
    chosen = true;
    EXPECT_TRUE(release.Join());
    ASSERT_TRUE(WaitForTheLastUpgradeToEnd());
    EXPECT_EQ(WorkerSteps(), QStringList{QStringLiteral("UpgradeFirmware")});
    EXPECT_EQ(OverlayText(), kDeselected);
}

TEST_F(UpgradeTabTest, AVerdictAlreadyPostedForTheCameraLetGoIsDropped)
{
    RecordingClock clock;
    fakesdk::FindCamera(MacOf(0))->Change([](fakesdk::CameraSpec& spec) { spec.firmwareAfterUpgrade = "V2.0.0"; });
    StartUpgrade();
    // The worker reports without the GUI thread looking.
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshFirmwareVersion", 1, 5s));
    std::this_thread::sleep_for(50ms);

    Select(2);
    QTest::qWait(50);
    EXPECT_EQ(OverlayText(), kDeselected);
    EXPECT_EQ(Child<QLabel>("m_labelCurrentVersion")->text(), QStringLiteral("V1.5.0"));
}

TEST_F(UpgradeTabShortWaitTest, ClosingTheWindowDuringTheInstallWaitEndsTheWorker)
{
    LoggingRealClock clock;
    ASSERT_NO_FATAL_FAILURE(StartUpgradeIntoItsWait());

    BaseSettingTab::StopAllWorkers(); // as the window does before it releases the SDK
    // A worker left running would ask the camera after its wait.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
}

// A close asks the upgrade to stop. The overlay says the window waits for the
// image only while it is going out: not while the camera holds an answer
// before it (nothing is sent after the stop then), and no longer once the
// image is out.
TEST_F(UpgradeTabLongWaitTest, TheSendingNoticeShowsOnlyWhileTheImageGoesOut)
{
    const struct {
        const char* what;
        fakesdk::Op held;
        bool sending;
    } cases[] = {
        {"the camera holds an answer before the upload", fakesdk::Op::GetFirmwareVersion, false},
        {"the image is going out", fakesdk::Op::UpgradeFirmware, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakesdk::Camera& camera = *fakesdk::FindCamera(MacOf(0));
        Select(0);
        TypeInto("m_lineEditFileName", FilePath("good.bin"));
        fakesdk::ClearCalls();
        camera.Hold(c.held);
        ClickOn("m_pushButtonUpgrade");
        const QString running = OverlayText();
        ASSERT_TRUE(fakesdk::WaitForCalls(fakesdk::OpName(c.held), 1, 10s, MacOf(0)));

        WorkInFlight::Instance().AskAllToStop(); // as a close does
        if (c.sending) {
            EXPECT_TRUE(WaitForOverlayText(SendingWhileClosingText())) << OverlayText().toStdString();
        } else {
            QTest::qWait(1000); // as long as the camera keeps its answer, nothing is said to be sent
            EXPECT_EQ(OverlayText(), running);
        }
        camera.Release(c.held);
        ASSERT_TRUE(WaitForTheLastUpgradeToEnd());
        QTest::qWait(0);
        EXPECT_EQ(OverlayText(), running);
        EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), c.sending ? 1u : 0u);
        EXPECT_EQ(fakesdk::CountCalls("StartFirmwareUpgrade"), c.sending ? 1u : 0u);
        Select(2); // lets go of the stopped upgrade
    }
}

TEST_F(UpgradeTabScreenshotTest, TheTabAndItsOverlayInEachLanguage)
{
    fakesdk::Camera* camera = fakesdk::FindCamera(MacOf(0));
    const char* const languages[] = {"en", "de", "es"};
    Select(0);
    TypeInto("m_lineEditFileName", FilePath("good.bin"));
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(languages[language]);
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(language));
        const QString suffix = QString::fromLatin1(languages[language]);
        EXPECT_FALSE(SaveScreenshot(Painted(*m_tab), QStringLiteral("upgrade_tab_") + suffix).isEmpty());

        camera->SetResult(fakesdk::Op::UpgradeFirmware, DEVICE_ERR_UPLOAD_URI);
        camera->Hold(fakesdk::Op::UpgradeFirmware);
        ASSERT_TRUE(WaitForTheLastUpgradeToEnd());
        ClickOn("m_pushButtonUpgrade");
        // The bar: blue on the left, grey on the right, below the middle.
        const int barY = Overlay()->height() / 2 + 27;
        const int barX = Overlay()->width() / 2 - 180;
        QImage running = Painted(*Overlay());
        for (int i = 0; i < 500 && At(running, barX + 10, barY) != QColor(Qt::blue); ++i) {
            QTest::qWait(10);
            running = Painted(*Overlay());
        }
        EXPECT_FALSE(SaveScreenshot(running, QStringLiteral("upgrade_overlay_running_") + suffix).isEmpty());
        EXPECT_EQ(At(running, barX + 1, barY), QColor(Qt::blue));
        EXPECT_EQ(At(running, barX + 340, barY), QColor(Qt::gray));

        camera->Release(fakesdk::Op::UpgradeFirmware);
        ASSERT_TRUE(WaitForOverlayText(QCoreApplication::translate("SetUpgradeForm", "Get upload url failed")));
        if (language != 0) {
            EXPECT_NE(OverlayText(), QStringLiteral("Get upload url failed")) << "not translated";
        }
        EXPECT_FALSE(
            SaveScreenshot(Painted(*Overlay()), QStringLiteral("upgrade_overlay_verdict_") + suffix).isEmpty());
        QTest::mouseClick(OverlayOk(), Qt::LeftButton);
    }
}

} // namespace
