// The batch time tab: its zone list, the checks before a batch, what each
// camera is sent, the prompt's report, and how a batch ends early.
#include <QComboBox>
#include <QSignalSpy>

#include <thread>

#include "BaseSettingTab.h"
#include "BatchNTPForm.h"
#include "BatchTabFixture.h"
#include "BatchTimeZones.h"
#include "ComboKeys.h"
#include "RecordingClock.h"
#include "WorkInFlight.h"

namespace {

// Pairs the name shown in the combo box with the rule string the camera is sent for it.
struct Zone {
    const char* name;
    const char* rule;
};

// Entry by entry as the cameras expect them.
const Zone kZones[] = {
    {"GMT (Dublin, Lisbon, London, Reykjavik)", "GMT0BST,M3.5.0/1,M10.5.0"},
    {"GMT+01 (Amsterdam, Berlin, Rome, Stockholm, Warsaw)", "CET-1CEST,M3.5.0,M10.5.0/3"},
    {"GMT+02 (Athens, Helsinki, Istanbul, Riga)", "EET-2EEST,M3.5.0/3,M10.5.0/4"},
    {"GMT+02 (Egypt)", "EET-2EEST,M4.4.5/0,M8.4.5/2"},
    {"GMT+02 (Israel)", "IST-2IDT,M3.5.5/2,M9.3.0/2"},
    {"GMT+02 (Johannesburg)", "SAST-2"},
    {"GMT+02 (Lebanon)", "EET-2EEST,M3.5.0/0,M10.5.0/0"},
    {"GMT+02 (Syria)", "EET-2EEST,M4.1.5/0,J305/0"},
    {"GMT+03 (Iraq)", "AST-3ADT,J91/3,J274/4"},
    {"GMT+03 (Moscow, Riyadh)", "MSK-3MSD,M3.5.0,M10.5.0/3"},
    {"GMT+03:30 (Iran)", "IRST-3:30IRDT-4:30,80/0,264/0"},
    {"GMT+04 (Abu Dhabi, Baku)", "AZT-4AZST,M3.5.0/4,M10.5.0/5"},
    {"GMT+04:30 (Kabul)", "AFT-4:30"},
    {"GMT+05 (Islamabad, Karachi, Tashkent)", "PKT-5"},
    {"GMT+05:30 (Chennai, Kolkata, Mumbai, New Delhi)", "IST-5:30"},
    {"GMT+05:45 (Kathmandu)", "NPT-5:45"},
    {"GMT+06 (Novosibirsk, Omsk)", "OMST-6OMSST,M3.5.0,M10.5.0/3"},
    {"GMT+06:30 (Rangoon)", "MMT-6:30"},
    {"GMT+07 (Bangkok, Hanoi, Jakarta)", "WIT-7"},
    {"GMT+08 (Beijing, Hong Kong, Shanghai)", "CST-8"},
    {"GMT+08 (Perth)", "WST-8WDT,M10.5.0/2/3,M3.5.0/3"},
    {"GMT+09 (Osaka, Sapporo, Tokyo, Seoul)", "JST-9"},
    {"GMT+09:30 (Adelaide)", "CST-9:30CST,M10.1.0,M4.1.0/3"},
    {"GMT+09:30 (Darwin)", "CST-9:30"},
    {"GMT+10 (Canberra, Melbourne, Sydney)", "EST-10EST,M10.1.0,M4.1.0/3"},
    {"GMT+10 (Hobart)", "EST-10EST,M10.1.0/0,M4.1.0/3"},
    {"GMT+11 (Solomon Isl.)", "SBT-11"},
    {"GMT+11:30 (Norfolk)", "NFT-11:30"},
    {"GMT+12 (Auckland, Wellington)", "NZST-12NZDT,M9.5.0,M4.1.0"},
    {"GMT+12 (Fiji)", "FJT-12"},
    {"GMT+12 (Kamchatka)", "PETT-12PETST,M3.5.0,M10.5.0"},
    {"GMT+12 (Marshall Isl.)", "MHT-12"},
    {"GMT+12:45 (Chatham)", "CHAST-12:45CHADT,M9.5.0,M4.1.0"},
    {"GMT+13 (Tongatapu, Nuku'alofa)", "TOT-13"},
    {"GMT-01 (Azores, Cap Verde Isl.)", "AZOT1AZOST,M3.5.0/0,M10.5.0/1"},
    {"GMT-02 (Noronha, Mid-Atlantic)", "FNT2"},
    {"GMT-03 (Brazilia, Sao Paulo)", "BRT3BRST,M10.3.0/0,M2.3.0/0"},
    {"GMT-03:30 (Newfoundland)", "NST3:30NDT,M3.2.0/0:01,M11.1.0/0:01"},
    {"GMT-04 (Chile)", "CLT4CLST,M10.2.0/0,M3.2.0/0"},
    {"GMT-04 (Paraguay)", "PYT4PYST,M10.3.0/0,M3.2.0/0"},
    {"GMT-04:30 (Bolivarian Republic of Venezuela)", "VET4:30"},
    {"GMT-05 (Cuba)", "CST5CDT,M3.2.0/0,M11.1.0/1"},
    {"GMT-05 (New York, Toronto, Washington DC)", "EST5EDT,M3.2.0,M11.1.0"},
    {"GMT-06 (Chicago, Dallas, New Orleans)", "CST6CDT,M3.2.0,M11.1.0"},
    {"GMT-06 (Mexico City)", "CST6CDT,M4.1.0,M10.5.0"},
    {"GMT-07 (Calgary, Denver, Salt Lake City)", "MST7MDT,M3.2.0,M11.1.0"},
    {"GMT-08 (Las Vegas, San Francisco, Vancouver)", "PST8PDT,M3.2.0,M11.1.0"},
    {"GMT-09 (Alaska)", "AKST9AKDT,M3.2.0,M11.1.0"},
    {"GMT-10 (Hawaii, Aleutian Isl.)", "HAST10HADT,M3.2.0,M11.1.0"},
};

// Helpers that drive the tab as a user does: the save button, the two check boxes by a click at a
// fixed point, and the server field by keys.
class BatchNTPFormTest : public BatchTabFixture {
protected:
    static void Apply(BatchNTPForm& tab) { ClickButton(tab, "m_btnSave"); }
    static QComboBox* Zones(BatchNTPForm& tab) { return Child<QComboBox>(tab, "m_cmbTimeZone"); }
    static void ClickBox(BatchNTPForm& tab, const char* name)
    {
        QTest::mouseClick(Child<QCheckBox>(tab, name), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    // Replaces the field's text as a user does: select all, erase, type.
    static void TypeServer(BatchNTPForm& tab, const QString& text)
    {
        QLineEdit* server = Child<QLineEdit>(tab, "m_editNTPServer");
        QTest::mouseClick(server, Qt::LeftButton);
        QTest::keyClick(server, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A has selected the whole text, so one Backspace empties the field before typing.
        QTest::keyClick(server, Qt::Key_Backspace);
        QTest::keyClicks(server, text);
    }
};

// The code's zone table must match kZones entry by entry. The combo box must list the same names
// in the same order, with no icons or item data.
TEST_F(BatchNTPFormTest, ZoneTableHoldsEveryEntryInListOrder)
{
    // Sizes are compared first, with ASSERT, so the index loop cannot read past either array.
    ASSERT_EQ(BatchTimeZones().size(), std::size(kZones));
    for (size_t i = 0; i < std::size(kZones); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(BatchTimeZones()[i].displayName, kZones[i].name);
        EXPECT_STREQ(BatchTimeZones()[i].rule, kZones[i].rule);
        if (i > 0) { // the list's order is that of the names' UTF-16 units
            EXPECT_LT(QString::fromUtf8(kZones[i - 1].name), QString::fromUtf8(kZones[i].name));
        }
    }

    // A bare tab, neither shown nor given a selection. Its combo box holds the 49 kZones entries
    // and starts on the first.
    BatchNTPForm tab;
    QComboBox* zones = Zones(tab);
    ASSERT_EQ(zones->count(), 49);
    for (int i = 0; i < zones->count(); ++i) {
        EXPECT_EQ(zones->itemText(i), QString::fromUtf8(kZones[i].name)) << i;
        EXPECT_TRUE(zones->itemIcon(i).isNull());
        EXPECT_FALSE(zones->itemData(i).isValid());
    }
    EXPECT_EQ(zones->currentIndex(), 0);
    EXPECT_EQ(zones->currentText(), QStringLiteral("GMT (Dublin, Lisbon, London, Reykjavik)"));
}

TEST_F(BatchNTPFormTest, TheChosenZonesRuleReachesTheCameraUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    BatchNTPForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0});
    // Picks spread over the list: the first entry, Perth (20), Adelaide (22), Darwin (23),
    // Newfoundland (37) and the last (48).
    for (int index : {0, 20, 22, 23, 37, 48}) {
        SCOPED_TRACE(index);
        // Calls are cleared each round so that Schedule sees only that round's SetTimeSettings.
        fakesdk::ClearCalls();
        // The combo box takes focus first so that ChooseByKeys's key presses reach it.
        Zones(tab)->setFocus();
        ChooseByKeys(Zones(tab), index);
        ASSERT_EQ(Zones(tab)->currentIndex(), index);
        Apply(tab);
        ASSERT_TRUE(WaitForPromptGone());
        // Daylight saving unchecked still sends the whole rule, with the flag false.
        EXPECT_EQ(Schedule({"SetTimeSettings"}),
                  (std::vector<std::string>{MacOf(0) + " SetTimeSettings " + kZones[index].rule + ", 1, false"}));
    }
}

TEST_F(BatchNTPFormTest, ServerFromDhcpOrTyped)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(2));
    BatchNTPForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    // Rows are selected as 1 then 0. SelectionMacs gives the camera order the expected schedules
    // are built from.
    SelectRows({1, 0});
    const std::vector<std::string> order = SelectionMacs();
    ASSERT_EQ(order.size(), 2u);
    QLineEdit* server = Child<QLineEdit>(tab, "m_editNTPServer");
    QCheckBox* dhcp = Child<QCheckBox>(tab, "m_chkNTPDHCP");
    // Defaults: NTP from DHCP checked, daylight saving unchecked, and the server field disabled.
    EXPECT_TRUE(dhcp->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(tab, "m_chkdst")->isChecked());
    EXPECT_FALSE(server->isEnabled());

    { // from DHCP: no server, whatever the (empty) field holds, and no message
        // Collects the texts of the messages shown while this block runs; none is expected here.
        MessageCatcher messages;
        Apply(tab);
        ASSERT_TRUE(WaitForPromptGone());
        EXPECT_TRUE(messages.Texts().isEmpty());
        // Each camera, in selection order, gets SetNTP true with a null server.
        EXPECT_EQ(Schedule({"SetNTP"}),
                  (std::vector<std::string>{order[0] + " SetNTP true, (null)", order[1] + " SetNTP true, (null)"}));
    }

    // Unchecking DHCP enables the server field, which is still empty.
    ClickBox(tab, "m_chkNTPDHCP");
    EXPECT_TRUE(server->isEnabled());
    { // typed but empty: the message, and nothing is sent
        fakesdk::ClearCalls();
        MessageCatcher messages;
        Apply(tab);
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please input NTP server and try again.")});
        // No zone is sent either, so the empty-field check comes before any camera call.
        EXPECT_EQ(fakesdk::CountCalls("SetTimeSettings"), 0u);
        EXPECT_FALSE(Prompt()->isVisible());
    }

    // The field is empty at this point, so keyClicks alone sets the server.
    QTest::keyClicks(server, QStringLiteral("198.51.100.7"));
    // Daylight saving is now checked, so each SetTimeSettings ends in true.
    ClickBox(tab, "m_chkdst");
    fakesdk::ClearCalls();
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    // For each camera the zone goes before the server, and the first camera gets both calls before
    // the second camera gets any.
    EXPECT_EQ(Schedule({"SetTimeSettings", "SetNTP"}),
              (std::vector<std::string>{order[0] + " SetTimeSettings GMT0BST,M3.5.0/1,M10.5.0, 1, true",
                                        order[0] + " SetNTP false, 198.51.100.7",
                                        order[1] + " SetTimeSettings GMT0BST,M3.5.0/1,M10.5.0, 1, true",
                                        order[1] + " SetNTP false, 198.51.100.7"}));

    // Checking DHCP again disables the field and keeps its text.
    ClickBox(tab, "m_chkNTPDHCP");
    EXPECT_FALSE(server->isEnabled());
    EXPECT_EQ(server->text(), QStringLiteral("198.51.100.7"));
}

// The server goes to every camera as one IPv4 host: anything else is refused
// before the first camera is sent anything.
TEST_F(BatchNTPFormTest, AServerThatIsNoHostAddressIsRefusedBeforeTheBatch)
{
    const QString refusal = QStringLiteral("Please enter the NTP server as an IPv4 address, for example 192.168.1.10.");
    struct Case {
        const char* text;
        bool sent;
    };
    const Case cases[] = {
        {"300.1.1.1", false},       {"ntp.example.org", false}, {"192.168.1", false},        {"192.168.1.1.1", false},
        {"192.168.01.10", false},   {"192.168.1.10 ", false},   {"192.168.1.10:123", false}, {"0.0.0.0", false},
        {"255.255.255.255", false}, {"224.0.1.1", false},       {"127.0.0.1", false},        {"1.2.3.-4", false},
        {"198.51.100.7", true},     {"10.0.0.1", true},         {"223.255.255.254", true},
    };
    ASSERT_NO_FATAL_FAILURE(FindCameras(3));
    BatchNTPForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0, 1, 2});
    // DHCP is unchecked once, before the loop, so every case uses the typed server.
    ClickBox(tab, "m_chkNTPDHCP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        TypeServer(tab, text);
        // Confirms the field holds exactly what was typed, a trailing space included.
        ASSERT_EQ(Child<QLineEdit>(tab, "m_editNTPServer")->text(), text);
        fakesdk::ClearCalls();
        MessageCatcher messages;
        Apply(tab);
        // A refused server shows the one refusal message, keeps the prompt hidden, and sends
        // neither zone nor server to any of the three cameras.
        if (!c.sent) {
            EXPECT_EQ(messages.Texts(), QStringList{refusal});
            EXPECT_FALSE(Prompt()->isVisible());
            EXPECT_EQ(fakesdk::CountCalls("SetTimeSettings"), 0u);
            EXPECT_EQ(fakesdk::CountCalls("SetNTP"), 0u);
            continue;
        }
        ASSERT_TRUE(WaitForPromptGone());
        EXPECT_TRUE(messages.Texts().isEmpty());
        // Each of the three cameras gets SetNTP with false for DHCP and the server exactly as
        // typed.
        EXPECT_EQ(fakesdk::CountCalls("SetNTP"), 3u);
        for (const fakesdk::Call& call : fakesdk::CallsOf("SetNTP")) {
            EXPECT_EQ(call.args, std::string("false, ") + c.text);
        }
    }
}

TEST_F(BatchNTPFormTest, SchedulesOfThreeAndTwelveCameras)
{
    RecordingClock clock;
    // Two rounds, three cameras then twelve, each with rows selected out of row order. The batch
    // must follow SelectionMacs, not row numbers.
    for (const std::vector<int>& rows :
         {std::vector<int>{2, 0, 1}, std::vector<int>{11, 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10}}) {
        SCOPED_TRACE(rows.size());
        // Each round starts from a clean fake SDK, a fresh search and its own tab.
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindCameras(static_cast<int>(rows.size())));
        BatchNTPForm tab;
        ASSERT_NO_FATAL_FAILURE(Show(tab));
        SelectRows(rows);
        const std::vector<std::string> order = SelectionMacs();
        ASSERT_EQ(order.size(), rows.size());
        fakesdk::ClearCalls();
        // The spy records any SigDeviceReboot; a time change must emit none.
        QSignalSpy restarts(&tab, &BaseSettingTab::SigDeviceReboot);
        Apply(tab);
        // Straight after Apply, the prompt's single line shows progress 1 of N, where N is the
        // size of the selection.
        EXPECT_EQ(PromptLines(),
                  QStringList{QStringLiteral("1/%1 camera(s) setting NTP,please wait!").arg(rows.size())});
        ASSERT_TRUE(WaitForPromptGone());

        // In selection order, one camera after the other, without a pause.
        std::vector<std::string> expected;
        // Two calls per camera in selection order: the default zone with daylight saving off, then
        // SetNTP from DHCP with no server.
        for (const std::string& mac : order) {
            expected.push_back(mac + " SetTimeSettings GMT0BST,M3.5.0/1,M10.5.0, 1, false");
            expected.push_back(mac + " SetNTP true, (null)");
        }
        EXPECT_EQ(Schedule({"SetTimeSettings", "SetNTP"}), expected);
        // Every SetNTP ran on a thread other than the test's.
        for (const fakesdk::Call& call : fakesdk::CallsOf("SetNTP")) {
            EXPECT_NE(call.thread, std::this_thread::get_id());
        }
        EXPECT_EQ(PromptLines(), QStringList{QStringLiteral("Set NTP completed!")});
        EXPECT_TRUE(restarts.isEmpty()); // no camera restarts for its clock
        // The page is closed before the next round resets the SDK.
        ClosePage();
    }
}

TEST_F(BatchNTPFormTest, CamerasThatRefuseAreListedAndTheBatchCompletes)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(3));
    // Camera 1 refuses the zone and camera 2 refuses the server, while camera 0 succeeds at both.
    fakesdk::FindCamera(MacOf(1))->SetResult(fakesdk::Op::SetTimeSettings, DEVICE_ERR_SET_TIME);
    fakesdk::FindCamera(MacOf(2))->SetResult(fakesdk::Op::SetNTP, DEVICE_ERR_SET_NTP);
    BatchNTPForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({2, 0, 1});
    // The failed cameras are listed in the order their results came.
    QStringList lines{QStringLiteral("Set NTP completed!")};
    // Builds the expected failure lines in SelectionMacs order, leaving out camera 0.
    for (const std::string& mac : SelectionMacs()) {
        if (mac != MacOf(0)) {
            lines << QStringLiteral("Device %1 set failed.").arg(QString::fromStdString(mac));
        }
    }
    fakesdk::ClearCalls();
    Apply(tab);
    ASSERT_TRUE(WaitForPromptGone());
    EXPECT_EQ(PromptLines(), lines);
    // The camera that refused the zone is not sent the server.
    EXPECT_EQ(fakesdk::CountCalls("SetNTP", MacOf(1)), 0u);
    // Only cameras 0 and 2 reach SetNTP, so two calls in all.
    EXPECT_EQ(fakesdk::CountCalls("SetNTP"), 2u);
}

TEST_F(BatchNTPFormTest, WithoutSelectionNothingStarts)
{
    // Cameras are found but no row is selected.
    ASSERT_NO_FATAL_FAILURE(FindCameras(2));
    BatchNTPForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    fakesdk::ClearCalls();
    MessageCatcher messages;
    Apply(tab);
    // Apply only shows this message: the prompt stays hidden and no zone is sent.
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please selected device and try again!")});
    EXPECT_FALSE(Prompt()->isVisible());
    EXPECT_EQ(fakesdk::CountCalls("SetTimeSettings"), 0u);
}

// A batch cut short (the window closes, or a search is about to delete the
// cameras) waits for the camera call in flight, touches no further camera and
// reports nothing more.
TEST_F(BatchNTPFormTest, AStoppedBatchEndsAfterTheCallInFlight)
{
    // Three ways to end the batch, each on a fresh SDK and tab: stop all workers, start a search,
    // or destroy the tab.
    enum class Ending { StopAllWorkers, SearchStarts, TabDestroyed };
    for (Ending ending : {Ending::StopAllWorkers, Ending::SearchStarts, Ending::TabDestroyed}) {
        SCOPED_TRACE(static_cast<int>(ending));
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindCameras(3));
        // The tab is held by unique_ptr so that the TabDestroyed case can delete it while the
        // batch runs.
        auto tab = std::make_unique<BatchNTPForm>();
        ASSERT_NO_FATAL_FAILURE(Show(*tab));
        SelectRows({0, 1, 2});
        const std::vector<std::string> order = SelectionMacs();
        ASSERT_EQ(order.size(), 3u);
        // The second camera's SetNTP is held, so the batch stalls in the middle of that camera.
        fakesdk::FindCamera(order[1])->Hold(fakesdk::Op::SetNTP);
        fakesdk::ClearCalls();
        Apply(*tab);
        // Waits until the held SetNTP has actually been entered on the second camera.
        ASSERT_TRUE(fakesdk::WaitForCalls("SetNTP", 1, std::chrono::seconds(5), order[1]));
        // The first camera's result has reached the prompt.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->Progress() == 2; }, 30000));
        {
            // LateRelease lives only for this block, which triggers the ending while the held
            // SetNTP is still in flight.
            LateRelease release(*tab, fakesdk::Op::SetNTP, order[1]);
            switch (ending) {
            case Ending::StopAllWorkers: BaseSettingTab::StopAllWorkers(); break;
            case Ending::SearchStarts: ASSERT_TRUE(Search()); break;
            case Ending::TabDestroyed: tab.reset(); break;
            }
        }
        // This short wait gives a batch that failed to stop time to reach the third camera's
        // SetTimeSettings.
        QTest::qWait(50);
        EXPECT_EQ(fakesdk::CountCalls("SetTimeSettings", order[2]), 0u);
        // When the tab was destroyed there is no prompt or progress left to check.
        if (tab != nullptr) {
            EXPECT_FALSE(Prompt()->isVisible());
            EXPECT_EQ(tab->Progress(), 2); // the held camera's result was dropped
        }
        ClosePage();
    }
}

// A Refresh or a close asks the batch to stop while a camera's change is
// under way (its zone sent, its server not yet): that camera still gets its
// server, is named as changed, and the cameras after it get nothing and are
// named as not reached, in the prompt and on the standard error alike.
TEST_F(BatchNTPFormTest, AStopDuringACamerasChangeFinishesItAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(3));
    BatchNTPForm tab;
    ASSERT_NO_FATAL_FAILURE(Show(tab));
    SelectRows({0, 1, 2});
    const std::vector<std::string> order = SelectionMacs();
    ASSERT_EQ(order.size(), 3u);
    // Here the second camera's zone call is held, so the stop comes between its zone and its
    // server.
    fakesdk::FindCamera(order[1])->Hold(fakesdk::Op::SetTimeSettings);
    fakesdk::ClearCalls();
    Apply(tab);
    ASSERT_TRUE(fakesdk::WaitForCalls("SetTimeSettings", 1, std::chrono::seconds(30), order[1]));
    // The first camera's result has reached the prompt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.Progress() == 2; }, 30000));
    // Standard error is captured around the stop so the report lines can be matched there as well.
    testing::internal::CaptureStderr();
    // The stop is asked for while the second camera's zone call is still held, and only then is it
    // released.
    WorkInFlight::Instance().AskAllToStop();
    fakesdk::FindCamera(order[1])->Release(fakesdk::Op::SetTimeSettings);
    const bool stopped =
        QTest::qWaitFor([] { return PromptLines().value(0) == QStringLiteral("The batch was stopped."); }, 30000);
    // Capture ends before the ASSERT, so a failed wait does not leave standard error captured.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(stopped) << PromptLines().join(QStringLiteral(" | ")).toStdString();
    // The interrupted camera still gets its server, exactly once. The third camera gets neither
    // call.
    EXPECT_EQ(fakesdk::CountCalls("SetNTP", order[1]), 1u);
    EXPECT_EQ(fakesdk::CountCalls("SetTimeSettings", order[2]), 0u);
    EXPECT_EQ(fakesdk::CountCalls("SetNTP", order[2]), 0u);
    const QStringList expected = {
        QStringLiteral("The batch was stopped."),
        QStringLiteral("Device %1: changed before the stop").arg(QString::fromStdString(order[1])),
        QStringLiteral("Device %1 was not reached.").arg(QString::fromStdString(order[2]))};
    // Both lists are joined into one string, so a mismatch prints each of them whole.
    EXPECT_EQ(PromptLines().join(QStringLiteral(" | ")).toStdString(),
              expected.join(QStringLiteral(" | ")).toStdString());
    // Every prompt line must also appear somewhere in the captured standard error.
    for (const QString& line : expected) {
        EXPECT_NE(said.find(line.toStdString()), std::string::npos) << line.toStdString() << " in " << said;
    }
    EXPECT_TRUE(WaitForPromptGone());
    // Once the prompt has gone, WorkInFlight counts no work left.
    EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
}

} // namespace
