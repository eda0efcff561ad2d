// The batch upgrade tab: the checks before a batch, the upload groups and
// pauses, the version check and its summary, and a batch cut short.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>

#include "BatchTabFixture.h"
#include "BatchUpgradeForm.h"
#include "SettingTabManager.h"
#include "ToolClock.h"
#include "UpgradeStopNotice.h"
#include "UpgradeWaittingForm.h"
#include "WorkInFlight.h"

namespace {

using namespace std::chrono_literals;

// Stands for the driver's pauses without sleeping them: before it logs a
// pause it lets the uploads started so far reach their cameras and end, as
// they would within the real seconds.
class UploadSettlingClock : public ToolClock {
public:
    // Installs itself as the process-wide ToolClock for its lifetime and uninstalls itself on
    // destruction. Only one instance should be alive at a time.
    explicit UploadSettlingClock(size_t cameras) : m_cameras(cameras) { SetToolClock(this); }
    ~UploadSettlingClock() override { SetToolClock(nullptr); }

    // Replaces the driver's timed wait. It never sleeps: it waits until the uploads that should
    // have started by this pause have been called and their threads have ended, then logs the
    // pause and reports whether a stop was requested.
    bool WaitUnlessStopped(std::unique_lock<std::mutex>& lock, std::condition_variable&,
                           std::chrono::milliseconds pause, const std::function<bool()>& stopped,
                           const char* who) override
    {
        const bool groupPause = pause == CurrentToolTimings().batchUpgradeGroupPause;
        // A group pause adds one upload group, capped at the camera count. Any other pause means
        // all uploads are out. With groups of five, as the schedule test expects, 12 cameras wait
        // for 5, then 10, then 12.
        m_started = groupPause ? std::min(m_started + BatchUpgradeForm::kUploadGroup, m_cameras) : m_cameras;
        // The caller's mutex is released while waiting, so upload workers that may need it can
        // make progress. It is taken again before logging and returning, because the caller
        // expects the lock to be held.
        lock.unlock();
        fakesdk::WaitForCalls("UpgradeFirmware", m_started, 30s);
        fakesdk::WaitForUploadThreadsEnded(m_started, 30s);
        lock.lock();
        fakesdk::LogTestEvent(who, "Wait", std::to_string(pause.count()));
        // The condition variable is never used: waking depends only on the stop predicate, checked
        // once after the uploads settle.
        return stopped();
    }

private:
    const size_t m_cameras;
    size_t m_started = 0;
};

// Each test gets a fresh temporary folder holding a small non-empty "firmware.bin" for the cameras
// to be sent.
class BatchUpgradeFormTest : public BatchTabFixture {
protected:
    void SetUp() override
    {
        BatchTabFixture::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        m_firmware = m_folder.filePath(QStringLiteral("firmware.bin"));
        QFile file(m_firmware);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("firmware");
    }

    // Every camera's upgrade gives a new version unless `edit` says otherwise.
    void FindUpgradableCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit = {})
    {
        // Every camera reports V2.0.0 after an upgrade by default. The caller's edit runs
        // afterwards, so it can override that per camera.
        FindCameras(count, [&](int i, fakesdk::CameraSpec& spec) {
            spec.firmwareAfterUpgrade = "V2.0.0";
            if (edit) {
                edit(i, spec);
            }
        });
    }

    static void TypeFile(BatchUpgradeForm& tab, const QString& path)
    {
        QLineEdit* field = Child<QLineEdit>(tab, "m_lineEditFileName");
        // The field is cleared first so the typed path replaces any earlier one instead of
        // appending to it.
        field->clear();
        QTest::keyClicks(field, path);
    }
    static void Upgrade(BatchUpgradeForm& tab) { ClickButton(tab, "m_pushButtonUpgrade"); }
    static UpgradeWaittingForm* Overlay(BatchUpgradeForm& tab) { return tab.findChild<UpgradeWaittingForm*>(); }
    static QString OverlayText(BatchUpgradeForm& tab)
    {
        return Overlay(tab)->findChild<QLabel*>(QStringLiteral("m_lableText"))->text();
    }
    // The summary is the moment the overlay's button becomes visible; the overlay text is read
    // only after that.
    static bool WaitForSummary(BatchUpgradeForm& tab)
    {
        return QTest::qWaitFor([&] { return Overlay(tab)->findChild<QPushButton*>()->isVisible(); }, 20000);
    }

    // The schedule with each run of uploads as one entry of its sorted MACs:
    // uploads started together reach their cameras in any order.
    static std::vector<std::string> UpgradeSchedule()
    {
        std::vector<std::string> schedule;
        std::vector<std::string> group;
        auto closeGroup = [&] {
            if (!group.empty()) {
                std::sort(group.begin(), group.end());
                std::string entry = "upload";
                for (const std::string& mac : group) {
                    entry += " " + mac;
                }
                schedule.push_back(entry);
                group.clear();
            }
        };
        for (const std::string& entry : Schedule({"UpgradeFirmware", "RefreshFirmwareVersion"})) {
            if (entry.find(" UpgradeFirmware ") != std::string::npos) {
                // The MAC is the object field, everything before the first space of the entry.
                group.push_back(entry.substr(0, entry.find(' ')));
                continue;
            }
            closeGroup();
            schedule.push_back(entry);
        }
        // Closes a final run of uploads that no other entry followed.
        closeGroup();
        return schedule;
    }

    static std::vector<std::string> Macs(const QSignalSpy& restarts)
    {
        std::vector<std::string> macs;
        for (const QList<QVariant>& arguments : restarts) {
            macs.push_back(arguments.at(0).value<IDevice*>()->GetMAC());
        }
        return macs;
    }

    QTemporaryDir m_folder;
    QString m_firmware;
};

TEST_F(BatchUpgradeFormTest, RegistersUnderItsNumber)
{
    BatchUpgradeForm tab;
    EXPECT_EQ(SettingTabManager::GetInstance()->FindTab(SETTING_TAB_BATCH_UPGRADE), &tab);
}

// Default timings give 270000 ms for 1 to 4 cameras, and 6000 ms more for each full group of five:
// 5 cameras give one extra pause, 12 give two, 20 give four. The 6000 matches the group pause
// logged in the schedule test.
TEST_F(BatchUpgradeFormTest, TheBarCoversTheGroupsAndTheInstallTime)
{
    const ToolTimings timings;
    const std::pair<int, int> cases[] = {{1, 270000}, {4, 270000}, {5, 276000}, {12, 282000}, {20, 294000}};
    for (const auto& [cameras, ms] : cases) {
        EXPECT_EQ(BatchUpgradeForm::BarDuration(cameras, timings), ms) << cameras;
    }
}

TEST_F(BatchUpgradeFormTest, SchedulesOfThreeFiveAndTwelveCameras)
{
    for (const std::vector<int>& rows : {std::vector<int>{2, 0, 1}, std::vector<int>{4, 3, 2, 1, 0},
                                         std::vector<int>{11, 0, 10, 1, 9, 2, 8, 3, 7, 4, 6, 5}}) {
        SCOPED_TRACE(rows.size());
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(static_cast<int>(rows.size())));
        BatchUpgradeForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows(rows);
        const std::vector<std::string> order = SelectionMacs();
        ASSERT_EQ(order.size(), rows.size());
        TypeFile(tab, m_firmware);
        // The settling clock is installed only after the search, so only the batch's pauses go
        // through it.
        UploadSettlingClock clock(rows.size());
        fakesdk::ClearCalls();
        QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
        Upgrade(tab);
        EXPECT_TRUE(Overlay(tab)->isVisible());
        // The overlay shows the camera count as soon as the click returns, before any upload has
        // ended.
        EXPECT_EQ(OverlayText(tab), QStringLiteral("%1 camera(s) upgrading...").arg(rows.size()));
        ASSERT_TRUE(WaitForSummary(tab));

        // Five uploads start together, then the pause, and so on; the last
        // group is followed by the upload check and the install wait; then the
        // cameras are asked in selection order.
        std::vector<std::string> expected;
        // The expected schedule has a 6000 ms pause only after a full group of five. 3 cameras
        // give one group and no pause. 5 give a group and a pause. 12 give 5, pause, 5, pause,
        // then 2.
        for (size_t first = 0; first < order.size(); first += 5) {
            std::vector<std::string> group(order.begin() + first, order.begin() + std::min(first + 5, order.size()));
            std::sort(group.begin(), group.end());
            std::string entry = "upload";
            for (const std::string& mac : group) {
                entry += " " + mac;
            }
            expected.push_back(entry);
            if (group.size() == 5) {
                expected.push_back("UpgradeDriver Wait 6000");
            }
        }
        // After the last group come the upload check (7000 ms) and the install wait (280000 ms).
        // Then each camera is asked for its version in selection order; those entries end with a
        // space because their args are empty.
        expected.push_back("UpgradeDriver Wait 7000");
        expected.push_back("UpgradeDriver Wait 280000");
        for (const std::string& mac : order) {
            expected.push_back(mac + " RefreshFirmwareVersion ");
        }
        EXPECT_EQ(UpgradeSchedule(), expected);
        // Every upload is sent the firmware path exactly as it was typed.
        for (const fakesdk::Call& call : fakesdk::CallsOf("UpgradeFirmware")) {
            EXPECT_EQ(call.args, m_firmware.toStdString());
        }
        EXPECT_EQ(OverlayText(tab), QStringLiteral("All camera(s) upgrade success.\n"));
        EXPECT_EQ(Macs(restarts), order);
        // Pressing the summary's OK button hides the overlay.
        ClickButton(*Overlay(tab), "m_pushButtonOK");
        EXPECT_FALSE(Overlay(tab)->isVisible());
        ClosePage();
    }
}

// Each case varies how cameras answer. It checks the summary text, which rows are restarted, and
// which rows are asked for their version, all in selection order.
TEST_F(BatchUpgradeFormTest, SummaryOfTheVersionCheck)
{
    struct Case {
        const char* name;
        std::function<void(int, fakesdk::CameraSpec&)> edit;
        std::function<void()> script; // after the search
        QString summary;
        std::vector<int> restarted; // rows
        std::vector<int> asked;     // rows asked for their version
    };
    // The cases are: an unchanged version, which still counts as success and is counted
    // separately; a failed version query; one refused upload, so that camera is neither restarted
    // nor asked; and all uploads refused.
    const Case cases[] = {
        {"one keeps its version",
         [](int i, fakesdk::CameraSpec& spec) { spec.firmwareAfterUpgrade = i == 1 ? "" : "V2.0.0"; },
         [] {},
         QStringLiteral("All camera(s) upgrade success.\n1 camera(s) 's version are not changed!"),
         {0, 1, 2},
         {0, 1, 2}},
        {"one does not answer",
         {},
         [] { fakesdk::FindCamera(MacOf(2))->SetResult(fakesdk::Op::RefreshFirmwareVersion, 1); },
         QStringLiteral(
             "2 camera(s) upgrade success,\n0 camera(s) 's version are not changed!\n1 camera(s) upgrade failed."),
         {0, 1, 2},
         {0, 1, 2}},
        {"one refuses the upload",
         {},
         [] { fakesdk::FindCamera(MacOf(1))->SetResult(fakesdk::Op::UpgradeFirmware, DEVICE_ERR_UPLOAD_FILE); },
         QStringLiteral(
             "2 camera(s) upgrade success,\n0 camera(s) 's version are not changed!\n1 camera(s) upgrade failed."),
         {0, 2},
         {0, 2}},
        {"all refuse the upload address",
         {},
         [] {
             for (int i = 0; i < 3; ++i) {
                 fakesdk::FindCamera(MacOf(i))->SetResult(fakesdk::Op::UpgradeFirmware, DEVICE_ERR_UPLOAD_URI);
             }
         },
         QStringLiteral("All camera(s) upgrade failed."),
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(3, c.edit));
        // The script runs after the search, so result overrides apply to the cameras already
        // found.
        c.script();
        BatchUpgradeForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows({0, 1, 2});
        const std::vector<std::string> order = SelectionMacs();
        TypeFile(tab, m_firmware);
        UploadSettlingClock clock(3);
        fakesdk::ClearCalls();
        QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
        Upgrade(tab);
        ASSERT_TRUE(WaitForSummary(tab));
        EXPECT_EQ(OverlayText(tab), c.summary);
        // Both in selection order.
        auto inOrder = [&](const std::vector<int>& rows) {
            std::vector<std::string> macs;
            for (const std::string& mac : order) {
                for (int row : rows) {
                    if (MacOf(row) == mac) {
                        macs.push_back(mac);
                    }
                }
            }
            return macs;
        };
        EXPECT_EQ(Macs(restarts), inOrder(c.restarted));
        std::vector<std::string> asked;
        for (const fakesdk::Call& call : fakesdk::CallsOf("RefreshFirmwareVersion")) {
            asked.push_back(call.object);
        }
        EXPECT_EQ(asked, inOrder(c.asked));
        // All failed: the summary comes at the upload check, without the install wait.
        EXPECT_EQ(Schedule({}).back() == "UpgradeDriver Wait 7000", c.asked.empty());
        ClosePage();
    }
}

// Each case must show exactly one message and start no upload. The file is checked before the
// selection and before the logins, in the order of the cases.
TEST_F(BatchUpgradeFormTest, ChecksBeforeAnythingStarts)
{
    struct Case {
        QString path;
        std::vector<int> rows;
        QString message;
    };
    // The second camera's password differs from the one the page logs in with, so that camera is
    // not connected.
    ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(2, [](int i, fakesdk::CameraSpec& spec) {
        if (i == 1) {
            spec.userName = kUser;
            spec.password = "another"; // its login fails
        }
    }));
    // An existing file of zero bytes is made for the "is empty" case. The folder path itself
    // serves as an existing file that cannot be read.
    const QString empty = m_folder.filePath(QStringLiteral("empty.bin"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    const Case cases[] = {
        {QString(), {0}, QStringLiteral("Please select target file!")},
        {QStringLiteral("   "), {0}, QStringLiteral("Please select target file!")},
        // The file is looked at before any camera is put into upgrade mode.
        {m_folder.filePath(QStringLiteral("missing.bin")), {0}, QStringLiteral("The upgrade file does not exist!")},
        {m_folder.path(), {0}, QStringLiteral("The upgrade file cannot be read!")},
        {empty, {0}, QStringLiteral("The upgrade file is empty!")},
        {m_firmware, {}, QStringLiteral("Please select device!")},
        {m_firmware, {0, 1}, QStringLiteral("Not all devices are connected, please check!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        BatchUpgradeForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows(c.rows);
        TypeFile(tab, c.path);
        fakesdk::ClearCalls();
        MessageCatcher messages;
        Upgrade(tab);
        EXPECT_EQ(messages.Texts(), QStringList{c.message});
        EXPECT_FALSE(Overlay(tab)->isVisible());
        // A short wait so that an upload started by mistake would show in the call count.
        QTest::qWait(20);
        EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 0u);
        // The selection outlives the tab, so clicking the same rows again clears it before the
        // next case.
        SelectRows(c.rows); // toggles the rows off again
    }
}

// A path made only of blanks is rejected, but a path with leading blanks is sent unchanged. The
// blanks belong to the file name here, resolved against the working folder.
TEST_F(BatchUpgradeFormTest, APathWithLeadingBlanksIsUsedWithThem)
{
    ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(1));
    BatchUpgradeForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0});
    // A file whose name starts with the blanks, named relative to the working folder.
    const QString name = QStringLiteral("  firmware.bin");
    ASSERT_TRUE(QFile::copy(m_firmware, m_folder.filePath(name)));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    TypeFile(tab, name);
    UploadSettlingClock clock(1);
    fakesdk::ClearCalls();
    Upgrade(tab);
    ASSERT_TRUE(WaitForSummary(tab));
    // The working folder is restored only after the summary, because the batch resolves the
    // relative path while it runs.
    QDir::setCurrent(before);
    ASSERT_EQ(fakesdk::CallsOf("UpgradeFirmware").size(), 1u);
    EXPECT_EQ(fakesdk::CallsOf("UpgradeFirmware").front().args, name.toStdString());
    EXPECT_EQ(OverlayText(tab), QStringLiteral("All camera(s) upgrade success.\n"));
}

TEST_F(BatchUpgradeFormTest, BrowseFillsTheFieldWithTheChosenFile)
{
    BatchUpgradeForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    QString title;
    // The click opens a modal file dialog with its own event loop, so the timer fires inside it.
    // It types the path and confirms; a failed ASSERT here leaves only the lambda.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, m_firmware);
        QTest::keyClick(name, Qt::Key_Return);
    });
    ClickButton(tab, "m_pushButtonSelFile");
    EXPECT_EQ(title, QStringLiteral("Open Target File"));
    EXPECT_EQ(Child<QLineEdit>(tab, "m_lineEditFileName")->text(), m_firmware);
}

// The window closes, or a search is about to delete the cameras, during the
// install wait: the wait wakes at once, every upload thread is joined, and no
// camera is asked or reported afterwards. A second Upgrade meanwhile starts
// nothing.
TEST_F(BatchUpgradeFormTest, AStoppedBatchWakesFromItsWaitAndJoinsTheUploads)
{
    // Group pause and upload check are shortened, and the install wait made ten minutes long, so
    // the batch is sure to be waiting when it is stopped.
    ToolTimings timings = CurrentToolTimings();
    timings.batchUpgradeGroupPause = 1ms;
    timings.batchUpgradeUploadCheck = 1ms;
    timings.batchUpgradeInstallWait = std::chrono::minutes(10);
    SetToolTimings(timings);
    for (bool searchStarts : {false, true}) {
        SCOPED_TRACE(searchStarts);
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(7));
        // One upload is still running when the batch is stopped.
        fakesdk::FindCamera(MacOf(6))->Hold(fakesdk::Op::UpgradeFirmware);
        BatchUpgradeForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows({0, 1, 2, 3, 4, 5, 6});
        TypeFile(tab, m_firmware);
        fakesdk::ClearCalls();
        QSignalSpy finished(&tab, &BatchUpgradeForm::SigUpgradeFinished);
        QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
        Upgrade(tab);
        ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 7, 5s));
        // A second Upgrade while the batch runs must add no upload call: the count stays at the 7
        // already made.
        Upgrade(tab);
        QTest::qWait(50);
        EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 7u);
        {
            LateRelease release(tab, fakesdk::Op::UpgradeFirmware, MacOf(6));
            // Both paths must stop the batch: a new search, which is about to replace the cameras,
            // or StopAllWorkers, as on a close.
            if (searchStarts) {
                ASSERT_TRUE(Search());
            } else {
                BaseSettingTab::StopAllWorkers();
            }
        }
        QTest::qWait(50);
        // After the stop, no camera is asked for its version, SigUpgradeFinished and
        // SigDeviceReboot stay silent, and the overlay is hidden.
        EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(restarts.isEmpty());
        EXPECT_FALSE(Overlay(tab)->isVisible());
        ClosePage();
    }
}

// Destroying the tab while the second camera's upload is held waits for that upload, and no
// version question follows.
TEST_F(BatchUpgradeFormTest, ClosingDuringAnUploadJoinsIt)
{
    ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(2));
    fakesdk::FindCamera(MacOf(1))->Hold(fakesdk::Op::UpgradeFirmware);
    auto tab = std::make_unique<BatchUpgradeForm>();
    ASSERT_NO_FATAL_FAILURE(Show(*tab));
    SelectRows({0, 1});
    TypeFile(*tab, m_firmware);
    Upgrade(*tab);
    ASSERT_TRUE(fakesdk::WaitForCalls("UpgradeFirmware", 2, 5s));
    {
        LateRelease release(*tab, fakesdk::Op::UpgradeFirmware, MacOf(1));
        tab.reset(); // the destructor waits for the held upload
    }
    EXPECT_EQ(fakesdk::CountCalls("RefreshFirmwareVersion"), 0u);
}

// A close asks the batch to stop. The overlay says the window waits for an
// image only while one is going out: not while a camera holds its version
// answer after every upload has ended, and no longer once the last image is out.
TEST_F(BatchUpgradeFormTest, TheSendingNoticeShowsOnlyWhileAnImageGoesOut)
{
    // Two cases. In the first, every upload ends quickly and the first camera holds its version
    // answer. In the second, the first camera holds its upload during a long install wait. Only
    // the second should show the sending notice.
    const struct {
        const char* what;
        fakesdk::Op held;
        std::chrono::milliseconds installWait;
        bool sending;
    } cases[] = {
        {"a camera holds its version answer", fakesdk::Op::RefreshFirmwareVersion, 1ms, false},
        {"an image is going out", fakesdk::Op::UpgradeFirmware, std::chrono::minutes(10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolTimings timings = CurrentToolTimings();
        timings.batchUpgradeGroupPause = 1ms;
        timings.batchUpgradeUploadCheck = 1ms;
        timings.batchUpgradeInstallWait = c.installWait;
        SetToolTimings(timings);
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindUpgradableCameras(3));
        BatchUpgradeForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows({0, 1, 2});
        // The first camera the batch asks holds its call: others follow it.
        const std::string mac = SelectionMacs().front();
        fakesdk::Camera& camera = *fakesdk::FindCamera(mac);
        camera.Hold(c.held);
        TypeFile(tab, m_firmware);
        fakesdk::ClearCalls();
        Upgrade(tab);
        // The overlay's text while running, kept to compare against after the stop.
        const QString running = OverlayText(tab);
        ASSERT_TRUE(fakesdk::WaitForCalls(fakesdk::OpName(c.held), 1, 10s, mac));

        // The stop request goes through WorkInFlight directly, without closing the page.
        WorkInFlight::Instance().AskAllToStop(); // as a close does
        if (c.sending) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return OverlayText(tab) == SendingWhileClosingText(); }, 5000))
                << OverlayText(tab).toStdString();
        } else {
            // Waits a full second to show that the held version answer never brings up the sending
            // notice.
            QTest::qWait(1000); // as long as the camera keeps its answer, nothing is said to be sent
            EXPECT_EQ(OverlayText(tab), running);
        }
        camera.Release(c.held);
        // After the release, all in-flight work ends. The overlay then goes back to the running
        // text, since no image is going out.
        ASSERT_TRUE(QTest::qWaitFor([] { return WorkInFlight::Instance().Count() == 0; }, 30000));
        // Lets queued events run so the overlay's text update is applied before it is read.
        QTest::qWait(0);
        EXPECT_EQ(OverlayText(tab), running);
        ClosePage();
    }
}

} // namespace
