// The window over the fake SDK while the user goes between the single-device
// page and the batch page: the single page's tabs never show or change a
// camera whose row is not selected, and the batch network tab keeps what the
// user typed in it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <functional>

#include "AccountManager.h"
#include "BatchPromptDlg.h"
#include "ComboKeys.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "ShownInput.h"
#include "TipRecorder.h"
#include "WindowProbe.h"

namespace {

using namespace std::chrono_literals;

// The calls that change a camera, as "op mac", in order.
std::vector<std::string> Writes()
{
    // Each entry is "op object". The comment above this helper says the object is the camera's
    // MAC. Calls that only read are skipped.
    std::vector<std::string> writes;
    for (const fakesdk::Call& call : fakesdk::Calls()) {
        if (call.op == "SetHostname" || call.op == "SetNetwork" || call.op == "SetDNS" || call.op == "EnableDHCP") {
            writes.push_back(call.op + " " + call.object);
        }
    }
    return writes;
}

class PageSwitchTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseQuickNetworkBatches(10ms);
    }

    // Cameras 0 to 2 on this subnet, logged in at the first search.
    void StartLoggedIn()
    {
        AccountManager::GetInstance()->WriteAccount("admin", "secret");
        AccountManager::ReleaseInstance();
        for (int number = 0; number < 3; ++number) {
            fakesdk::CameraSpec spec = CameraNumber(number);
            spec.hostname = "Cam" + std::to_string(number);
            spec.network.gateway = "169.254.0." + std::to_string(200 + number);
            fakesdk::AddCamera(spec);
        }
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        // The test waits for the first search, for the overlay to close, and for camera 2's row,
        // so all three rows exist before any click.
        ASSERT_TRUE(fakesdk::WaitForSearches(1, 30s));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return SingleTable()->findItems(QString::fromStdString(MacOf(2)), Qt::MatchExactly).size() == 1; },
            30000));
    }

    QTableWidget* SingleTable() { return Child<QTableWidget>("m_setTable"); }
    QTableWidget* BatchTable() { return Child<QTableWidget>("m_batchSetTable"); }

    // The row is found by the exact MAC text, and the click lands in the middle of that row's
    // column-2 cell. The fatal assertion returns only from this helper, so callers wrap the
    // helper.
    void ClickRowOf(QTableWidget* table, int number, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QList<QTableWidgetItem*> items =
            table->findItems(QString::fromStdString(MacOf(number)), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << number;
        const QRect cell = table->visualRect(table->model()->index(items.first()->row(), 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void ClickShown(const char* button) { ::ClickShown(*m_window, button); }
    void TypeShown(const char* edit, const QString& text) { ::TypeShown(*m_window, edit, text); }
    QString ShownText(const char* edit)
    {
        QLineEdit* line = ShownChild<QLineEdit>(*m_window, edit);
        // A hidden edit gives "<hidden>" instead of an empty text, so an expected empty field only
        // passes when the edit is actually shown.
        return line == nullptr ? QStringLiteral("<hidden>") : line->text();
    }

    // A DHCP batch over cameras 1 and 2 on the batch page, to its end.
    void RunDhcpBatch()
    {
        // Selects cameras 1 and 2, checks DHCP and applies. It then waits for the completion
        // prompt and for the prompt to close, and unchecks DHCP again. The writes are sorted
        // because only the set of cameras is checked, not their order. The calls are cleared so
        // later Writes checks start empty.
        Click("m_batchSetBtn");
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(BatchTable(), 1));
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(BatchTable(), 2));
        ASSERT_NO_FATAL_FAILURE(ClickShown("m_dhcpCheck"));
        auto* prompt = BatchPage()->NetworkTab().findChild<BatchPromptDlg*>();
        ASSERT_NE(prompt, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickShown("m_applyBtn"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompt->Text().startsWith(QStringLiteral("Set network completed!")); },
                                    30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt->isVisible(); }, 30000));
        ASSERT_NO_FATAL_FAILURE(ClickShown("m_dhcpCheck")); // the form as it was
        std::vector<std::string> writes = Writes();
        std::sort(writes.begin(), writes.end());
        EXPECT_EQ(writes, (std::vector<std::string>{"EnableDHCP " + MacOf(1), "EnableDHCP " + MacOf(2)}));
        fakesdk::ClearCalls();
    }

    // The name, version and format the device information tab shows.
    QStringList DeviceInfoShown()
    {
        return {ShownText("m_setDeviceNameLineEdit"), ShownChild<QLabel>(*m_window, "m_lblVersion")->text(),
                ShownChild<QLabel>(*m_window, "m_lblVideoFormat")->text()};
    }
};

TEST_F(PageSwitchTest, AfterABatchTheSinglePageChangesNoCameraButTheSelectedOne)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(SingleTable(), 0));
    ASSERT_EQ(ShownText("m_setDeviceNameLineEdit"), QStringLiteral("Cam0"));
    ASSERT_NO_FATAL_FAILURE(RunDhcpBatch());

    Click("m_setBtn");
    TipRecorder tips;
    EXPECT_TRUE(SingleTable()->selectedItems().isEmpty());
    // No row is selected: every tab shows no camera and changes none, also
    // after its button is clicked.
    EXPECT_EQ(DeviceInfoShown(), QStringList({QString(), QString(), QString()}));
    EXPECT_FALSE(ShownChild<QPushButton>(*m_window, "m_btnApply")->isEnabled());
    const struct {
        bool typeName; // a new name is typed before the click
        const char* button;
        // Clicking the disabled Apply leaves the typed "Intruder" in the edit but sends nothing.
        // Clicking m_btnSetDevice reloads the tab, which empties the name because there is no
        // camera.
        QString nameAfter;
    } steps[] = {{true, "m_btnApply", QStringLiteral("Intruder")},
                 {false, "m_btnSetDevice", QString()},
                 {true, "m_btnApply", QStringLiteral("Intruder")}};
    for (const auto& step : steps) {
        if (step.typeName) {
            ASSERT_NO_FATAL_FAILURE(TypeShown("m_setDeviceNameLineEdit", QStringLiteral("Intruder")));
            EXPECT_FALSE(ShownChild<QPushButton>(*m_window, "m_btnApply")->isEnabled());
        }
        ASSERT_NO_FATAL_FAILURE(ClickShown(step.button));
        EXPECT_EQ(ShownText("m_setDeviceNameLineEdit"), step.nameAfter) << step.button;
    }
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_setNetworkBtn"));
    for (const char* edit : {"m_ipaddressLineEdit", "m_subNetMaskLineEdit", "m_defaultGatewayLineEdit",
                             "m_primaryDNSLineEdit", "m_secondaryDNSLineEdit"}) {
        EXPECT_EQ(ShownText(edit), QString()) << edit;
    }
    // A gateway typed and applied on the network tab with no camera also sends nothing and shows
    // no tip.
    ASSERT_NO_FATAL_FAILURE(TypeShown("m_defaultGatewayLineEdit", QStringLiteral("169.254.0.99")));
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_applyBtn"));
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_setUpgradeBtn"));
    EXPECT_EQ(ShownChild<QLabel>(*m_window, "m_labelCurrentVersion")->text(), QString());
    QTest::qWait(100); // a write would have been sent by now
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    EXPECT_TRUE(tips.Texts().isEmpty());

    // The selected row's camera is the one shown and the one renamed.
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_btnSetDevice"));
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(SingleTable(), 2));
    EXPECT_EQ(ShownText("m_setDeviceNameLineEdit"), QStringLiteral("Cam2"));
    ASSERT_NO_FATAL_FAILURE(TypeShown("m_setDeviceNameLineEdit", QStringLiteral("Yard")));
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_btnApply"));
    // The rename is confirmed by a tip, so the test waits for it before reading Writes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.Texts().isEmpty(); }, 30000));
    EXPECT_EQ(tips.Texts(), QStringList{QStringLiteral("The device name has been changed!")});
    EXPECT_EQ(Writes(), std::vector<std::string>{"SetHostname " + MacOf(2)});
}

// Every other way the row's selection goes leaves the tabs without the camera.
TEST_F(PageSwitchTest, WithoutASelectedRowTheTabsShowNoCamera)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    const struct {
        const char* name;
        std::function<void()> unselect;
    } ways[] = {
        {"ctrl-click on the row", [&] { ClickRowOf(SingleTable(), 0, Qt::ControlModifier); }},
        {"a state filter",
         [&] {
             auto* states = ShownChild<QComboBox>(*m_window, "m_stateCombox");
             states->setFocus();
             ChooseByKeys(states, 1); // connected only: the camera stays listed
         }},
        {"a login",
         [&] {
             Click("m_loginBtn");
             ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 30000));
         }},
    };
    // Each way starts by selecting row 0 again, so every way unselects the same shown camera.
    for (const auto& way : ways) {
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(SingleTable(), 0));
        ASSERT_EQ(ShownText("m_setDeviceNameLineEdit"), QStringLiteral("Cam0")) << way.name;
        way.unselect();
        EXPECT_TRUE(SingleTable()->selectedItems().isEmpty()) << way.name;
        EXPECT_EQ(DeviceInfoShown(), QStringList({QString(), QString(), QString()})) << way.name;
        // Reloading the tab still shows no name, so the tab holds no camera after the selection is
        // lost, not just an emptied edit.
        ASSERT_NO_FATAL_FAILURE(ClickShown("m_btnSetDevice"));
        EXPECT_EQ(ShownText("m_setDeviceNameLineEdit"), QString()) << way.name;
    }
}

TEST_F(PageSwitchTest, TheTypedBatchRangeOutlivesAClickOnTheSinglePage)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    const char* const fields[] = {"m_ipRangeStart", "m_ipRangeEnd", "m_subNetMaskLineEdit", "m_gateWayLineEdit"};
    auto batchFields = [&] {
        QStringList texts;
        for (const char* field : fields) {
            texts << ShownText(field);
        }
        return texts;
    };
    // A form not typed in yet takes the single page's camera as its start.
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(SingleTable(), 0));
    Click("m_batchSetBtn");
    Click("m_batchSetNetworkBtn");
    EXPECT_EQ(batchFields(), QStringList({QStringLiteral("169.254.1.1"), QString(), QStringLiteral("255.255.0.0"),
                                          QStringLiteral("169.254.0.200")}));

    const QStringList typed = {QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20"),
                               QStringLiteral("255.255.255.0"), QStringLiteral("192.0.2.1")};
    for (int i = 0; i < typed.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(TypeShown(fields[i], typed[i]));
    }
    ASSERT_NO_FATAL_FAILURE(RunDhcpBatch());
    Click("m_setBtn");
    // Selecting camera 1 on the single page does not refill a form that has been typed in. Neither
    // does the batch run with its DHCP check and uncheck, nor the switch to the NTP tab and back.
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(SingleTable(), 1));
    ASSERT_EQ(ShownText("m_setDeviceNameLineEdit"), QStringLiteral("Cam1"));
    Click("m_batchSetBtn");
    Click("m_batchSetNTPBtn");
    Click("m_batchSetNetworkBtn");
    EXPECT_EQ(batchFields(), typed);
    // RunDhcpBatch cleared its own calls, so any write here would have come from the page
    // switches.
    EXPECT_EQ(Writes(), std::vector<std::string>{});
}

} // namespace
