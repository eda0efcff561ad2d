// The batch video-standard tab: the standard sent, the prompt's texts, the
// restart notices, and a standard that was never chosen.
#include <QRadioButton>
#include <QSignalSpy>

#include "BatchPNForm.h"
#include "BatchTabFixture.h"
#include "RecordingClock.h"
#include "SettingTabManager.h"

namespace {

class BatchPNFormTest : public BatchTabFixture {
protected:
    // Presses the tab's Apply button, which the upgrade tab's screenshot test also reads as
    // m_btnSave; this starts a batch over the current selection with the chosen standard.
    static void Apply(BatchPNForm& tab) { ClickButton(tab, "m_btnSave"); }
    // Picks a standard by clicking the named radio button at a fixed point near its top left
    // instead of at its centre.
    static void Choose(BatchPNForm& tab, const char* radio)
    {
        QTest::mouseClick(Child<QRadioButton>(tab, radio), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    // Turns each SigDeviceReboot emission into the MAC of the IDevice* it carried, keeping the
    // order of the emissions, so it can be compared with SelectionMacs().
    static std::vector<std::string> Restarted(const QSignalSpy& spy)
    {
        std::vector<std::string> macs;
        for (const QList<QVariant>& arguments : spy) {
            macs.push_back(arguments.at(0).value<IDevice*>()->GetMAC());
        }
        return macs;
    }
};

// Constructing the tab is enough to register it under SETTING_TAB_BATCH_PN, and neither radio
// button starts checked, so no standard is chosen until the user clicks one.
TEST_F(BatchPNFormTest, RegistersAndStartsWithNoStandardChosen)
{
    BatchPNForm tab;
    EXPECT_EQ(SettingTabManager::GetInstance()->FindTab(SETTING_TAB_BATCH_PN), &tab);
    EXPECT_FALSE(Child<QRadioButton>(tab, "m_radioNTSC")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(tab, "m_radioPal")->isChecked());
}

TEST_F(BatchPNFormTest, NtscOnTwoCamerasWithTheProgressTexts)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(2));
    BatchPNForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    // Rows are clicked in reverse, so the batch order (SelectionMacs) need not match row order;
    // order[1] is the camera the batch works on second.
    SelectRows({1, 0});
    const std::vector<std::string> order = SelectionMacs();
    ASSERT_EQ(order.size(), 2u);
    Choose(tab, "m_radioNTSC");
    // Holding the second camera's SetVideoFormat keeps the batch at 1 of 2, so the prompt's
    // intermediate texts can be read before it finishes.
    fakesdk::FindCamera(order[1])->Hold(fakesdk::Op::SetVideoFormat);
    fakesdk::ClearCalls();
    QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
    Apply(tab);
    // Right after Apply, the prompt shows the "Video Format" wording with a count of 1 of 2.
    EXPECT_EQ(PromptLines(), QStringList{QStringLiteral("1/2 camera(s) setting Video Format,please wait!")});
    ASSERT_TRUE(fakesdk::WaitForCalls("SetVideoFormat", 1, std::chrono::seconds(5), order[1]));
    // The first camera's restart is signalled while the second call is still held, and from then
    // on the prompt uses the "PN" wording.
    ASSERT_TRUE(QTest::qWaitFor([&] { return restarts.size() == 1; }, 5000));
    EXPECT_EQ(PromptLines(), QStringList{QStringLiteral("1/2 camera(s) setting PN,please wait!")});
    fakesdk::FindCamera(order[1])->Release(fakesdk::Op::SetVideoFormat);
    // Once the held call is released, the batch ends with the single "completed" line, because no
    // camera failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Prompt()->IsRunning(); }, 5000));
    EXPECT_EQ(PromptLines(), QStringList{QStringLiteral("Set Video Format completed!")});
    ASSERT_TRUE(WaitForPromptGone());

    // NTSC is sent as argument 2, to every camera in selection order, and each successful camera
    // is then reported for restart in that same order.
    EXPECT_EQ(Schedule({"SetVideoFormat"}),
              (std::vector<std::string>{order[0] + " SetVideoFormat 2", order[1] + " SetVideoFormat 2"}));
    EXPECT_EQ(Restarted(restarts), order);
}

TEST_F(BatchPNFormTest, ARefusingCameraIsListedAndNotRestarted)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(3));
    // The second camera answers SetVideoFormat with an error. It must appear in the prompt as a
    // failure and must not be restarted.
    fakesdk::FindCamera(MacOf(1))->SetResult(fakesdk::Op::SetVideoFormat, DEVICE_ERR_SET_VIDEO_FORMAT);
    BatchPNForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0, 1, 2});
    Choose(tab, "m_radioPal");
    QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    // The prompt keeps the "completed" line and adds one "Device ... set failed." line for each
    // refusing camera.
    EXPECT_EQ(PromptLines(),
              (QStringList{QStringLiteral("Set Video Format completed!"),
                           QStringLiteral("Device %1 set failed.").arg(QString::fromStdString(MacOf(1)))}));
    // The expected restarts are the selection order minus the refusing camera. The camera is
    // selected, so find cannot return end().
    std::vector<std::string> restarted = SelectionMacs();
    restarted.erase(std::find(restarted.begin(), restarted.end(), MacOf(1)));
    EXPECT_EQ(Restarted(restarts), restarted);
}

// The chosen radio button keeps its state between batches. PAL is sent as 1 on both of the first
// two Apply clicks, and NTSC as 2 after switching.
TEST_F(BatchPNFormTest, TheStandardStaysChosenForTheNextBatch)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    BatchPNForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0});
    Choose(tab, "m_radioPal");
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    Apply(tab); // the buttons untouched
    ASSERT_TRUE(WaitForPromptGone());
    Choose(tab, "m_radioNTSC");
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    EXPECT_EQ(Schedule({"SetVideoFormat"}),
              (std::vector<std::string>{MacOf(0) + " SetVideoFormat 1", MacOf(0) + " SetVideoFormat 1",
                                        MacOf(0) + " SetVideoFormat 2"}));
}

// With no radio button checked, Apply still runs a batch: no SetVideoFormat call is made, every
// selected camera is listed as failed in selection order, and nothing is restarted.
TEST_F(BatchPNFormTest, WithNoStandardChosenNothingIsSentAndEveryCameraFails)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(2));
    BatchPNForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0, 1});
    QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
    fakesdk::ClearCalls();
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    EXPECT_EQ(fakesdk::CountCalls("SetVideoFormat"), 0u);
    QStringList lines{QStringLiteral("Set Video Format completed!")};
    for (const std::string& mac : SelectionMacs()) {
        lines << QStringLiteral("Device %1 set failed.").arg(QString::fromStdString(mac));
    }
    EXPECT_EQ(PromptLines(), lines);
    EXPECT_TRUE(restarts.isEmpty());
}

// With a standard chosen but no row selected, Apply shows only a message box. The prompt never
// appears and no camera is called.
TEST_F(BatchPNFormTest, WithoutSelectionNothingStarts)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    BatchPNForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    Choose(tab, "m_radioNTSC");
    fakesdk::ClearCalls();
    // The catcher polls the visible TipDlg windows while it lives, so it records the box that
    // Apply opens.
    MessageCatcher messages;
    Apply(tab);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please selected device and try again!")});
    EXPECT_FALSE(Prompt()->isVisible());
    EXPECT_EQ(fakesdk::CountCalls("SetVideoFormat"), 0u);
}

// For 3 and 12 cameras, selected in scrambled order, the schedule holds no Wait entries: calls go
// out one after another in selection order. The restarts follow that order too.
TEST_F(BatchPNFormTest, SchedulesOfThreeAndTwelveCameras)
{
    RecordingClock clock;
    for (const std::vector<int>& rows :
         {std::vector<int>{1, 2, 0}, std::vector<int>{0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6}}) {
        SCOPED_TRACE(rows.size());
        // Each iteration resets the fake SDK and closes the page at the end, so the next one can
        // find a different number of cameras on a fresh page.
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindCameras(static_cast<int>(rows.size())));
        BatchPNForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows(rows);
        Choose(tab, "m_radioNTSC");
        fakesdk::ClearCalls();
        QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
        Apply(tab);
        ASSERT_TRUE(WaitForPromptGone());
        const std::vector<std::string> order = SelectionMacs();
        ASSERT_EQ(order.size(), rows.size());
        std::vector<std::string> expected;
        for (const std::string& mac : order) {
            expected.push_back(mac + " SetVideoFormat 2");
        }
        EXPECT_EQ(Schedule({"SetVideoFormat"}), expected); // in selection order, no pause
        EXPECT_EQ(Restarted(restarts), order);
        ClosePage();
    }
}

// The batch is stopped while the first camera's call is held inside the LateRelease scope, so
// StopAllWorkers runs with that call still outstanding.
TEST_F(BatchPNFormTest, AStoppedBatchReportsNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(3));
    BatchPNForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0, 1, 2});
    const std::string first = SelectionMacs().front();
    Choose(tab, "m_radioPal");
    fakesdk::FindCamera(first)->Hold(fakesdk::Op::SetVideoFormat);
    QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
    Apply(tab);
    ASSERT_TRUE(fakesdk::WaitForCalls("SetVideoFormat", 1, std::chrono::seconds(5), first));
    {
        LateRelease release(tab, fakesdk::Op::SetVideoFormat, first);
        BaseSettingTab::StopAllWorkers();
    }
    // The short wait gives a worker that kept going time to make more calls or emit restarts,
    // which the expectations below would then catch.
    QTest::qWait(50);
    EXPECT_EQ(fakesdk::CountCalls("SetVideoFormat"), 1u);
    EXPECT_TRUE(restarts.isEmpty());
    EXPECT_FALSE(Prompt()->isVisible());
    // The tab takes a new batch afterwards.
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    EXPECT_EQ(restarts.size(), 3);
}

} // namespace
