// End to end on the batch page: the real window over the real camera SDK
// against twelve simulated cameras, on an X server of the sandbox. Cameras are
// selected in the page's table and every batch is started with the tab's own
// buttons, as a user does it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "BatchFleet.h"
#include "BatchPrompt.h"
#include "BatchPromptDlg.h"
#include "ComboKeys.h"
#include "DeviceSelection.h"
#include "E2eCameras.h"
#include "FirmwareImage.h"
#include "IDevice.h"
#include "ProgramTest.h"

namespace {

using std::chrono::milliseconds;
using namespace e2e;

// Uploads start in groups of five, this far apart.
constexpr milliseconds kGroupPause(2500);

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Join(const QStringList& lines) { return lines.join(QLatin1Char('|')).toStdString(); }

class BatchE2ETest : public ProgramTest {
protected:
    void SetUp() override
    {
        // The program's waits, cut short; the upload groups stay far enough
        // apart to be told apart on a loaded machine.
        ToolTimings timings;
        timings.messageBoxClose = milliseconds(400);
        timings.batchPromptLinger = milliseconds(1500);
        timings.rebootWakePause = milliseconds(300);
        timings.rebootRequestGap = milliseconds(50);
        timings.batchNetworkGap = milliseconds(50);
        timings.batchNetworkDeferredWait = milliseconds(800);
        timings.batchNetworkSecondPassGap = milliseconds(30);
        timings.batchUpgradeGroupPause = kGroupPause;
        timings.batchUpgradeUploadCheck = milliseconds(1000);
        timings.batchUpgradeInstallWait = milliseconds(3000);
        timings.batchUpgradeBarBase = milliseconds(3000);
        AdjustTimings(timings);
        SetUpProgram(m_cameras, timings);
    }

    virtual void AdjustTimings(ToolTimings&) {}

    // Starts the program, logs in to the fleet and opens the batch page.
    void OpenBatchPage()
    {
        StartAndLogIn();
        m_program->Click("m_batchSetBtn");
        ASSERT_TRUE(AllRows("connected")) << DescribeRows(m_program->Rows());
    }

    // Every camera of the fleet has a row in that state (within the limit).
    bool AllRows(const char* state, milliseconds limit = milliseconds(30000))
    {
        return WaitUntil(
            [&] {
                const std::vector<ShownRow> rows = m_program->Rows();
                return rows.size() == m_fleet.size() &&
                       std::all_of(rows.begin(), rows.end(), [&](const ShownRow& r) { return r.state == state; });
            },
            limit);
    }

    void ClickSelectAll()
    {
        auto* box = m_program->Find<QCheckBox>("m_selectCheckBox");
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isChecked());
        m_program->Click(box);
        ASSERT_TRUE(box->isChecked());
        ASSERT_EQ(DeviceSelection::GetInstance()->Devices().size(), m_fleet.size());
    }

    // Waits for a batch's prompt to show its final lines; returns them.
    QStringList FinishedPromptLines(const char* screenshot = nullptr)
    {
        BatchPromptDlg* prompt = nullptr;
        const bool finished = WaitUntil(
            [&] {
                prompt = ShownBatchPrompt();
                return prompt != nullptr && !prompt->IsRunning();
            },
            milliseconds(30000));
        if (!finished) {
            ADD_FAILURE() << "no finished prompt";
            return QStringList();
        }
        if (screenshot != nullptr) {
            m_program->SaveScreenshotAsShown(QString::fromLatin1(screenshot));
        }
        // Whichever tab it belongs to, it covers the whole window.
        EXPECT_EQ(prompt->geometry(), m_program->Window().geometry());
        const QStringList lines = PromptLines(*prompt);
        EXPECT_TRUE(WaitUntil([&] { return ShownBatchPrompt() == nullptr; }, milliseconds(10000)))
            << "the prompt stays up";
        return lines;
    }

    // The requests of that operation, in the order they arrived.
    std::vector<nlohmann::json> Requests(const std::string& op)
    {
        std::vector<nlohmann::json> found;
        const nlohmann::json log = m_sim.Call("soap_log");
        for (const nlohmann::json& r : log["requests"]) {
            if (r["op"] == op) {
                found.push_back(r);
            }
        }
        return found;
    }

    const std::vector<FleetCamera> m_fleet = Fleet();
    nlohmann::json m_cameras = FleetCameras();
};

// The pool's addresses go to the cameras in the program's order: every camera
// of the local subnet waits for the second pass, which takes them in the order
// of their device objects.
TEST_F(BatchE2ETest, NetworkBatchReaddressesEveryCameraFromThePool)
{
    ASSERT_NO_FATAL_FAILURE(OpenBatchPage());
    // Chosen from the bottom row up, so that the order of the selection is
    // not the order of the device objects, which the pool follows.
    std::vector<ShownRow> rows = m_program->Rows();
    std::reverse(rows.begin(), rows.end());
    for (const ShownRow& row : rows) {
        ASSERT_TRUE(m_program->ClickRow(row.mac)) << DescribeRows(m_program->Rows());
    }
    const std::list<IDevice*> selected = DeviceSelection::GetInstance()->Devices();
    ASSERT_EQ(selected.size(), m_fleet.size());
    std::vector<IDevice*> order(selected.begin(), selected.end());
    std::sort(order.begin(), order.end(), std::less<IDevice*>());
    ASSERT_FALSE(std::equal(order.begin(), order.end(), selected.begin())) << "the two orders cannot be told apart";
    std::map<std::string, std::string> expected; // MAC -> address
    for (size_t k = 0; k < order.size(); ++k) {
        expected[Lower(order[k]->GetMAC())] = "192.0.2." + std::to_string(100 + k);
    }

    m_program->Click("m_batchSetNetworkBtn");
    m_program->Type("m_ipRangeStart", QStringLiteral("192.0.2.100"));
    m_program->Type("m_ipRangeEnd", QStringLiteral("192.0.2.119"));
    m_program->Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
    m_program->Type("m_gateWayLineEdit", QStringLiteral("192.0.2.254"));
    m_program->SaveScreenshot(QStringLiteral("en-batch-network-filled"));
    m_program->Click("m_applyBtn");
    BatchPromptDlg* prompt = ShownBatchPrompt();
    ASSERT_NE(prompt, nullptr) << "no prompt after Apply";
    EXPECT_EQ(Join(PromptLines(*prompt)), "1/12 camera(s) setting net work,please wait!");
    EXPECT_EQ(Join(FinishedPromptLines()), "Set network completed!");

    // Each camera restarted once, at the address the pool gave it, and left its old one.
    for (const FleetCamera& cam : m_fleet) {
        const std::string& address = expected[cam.mac];
        ASSERT_FALSE(address.empty()) << cam.mac << " was not selected";
        EXPECT_TRUE(State(cam.ip).empty()) << cam.ip << " still answers";
        nlohmann::json moved;
        EXPECT_TRUE(WaitUntil(
            [&] {
                moved = State(address);
                return !moved.empty() && moved["restarting"] == false;
            },
            milliseconds(10000)))
            << cam.mac << " not back at " << address << ": " << moved.dump();
        EXPECT_EQ(Lower(moved.value("serial", "")), cam.mac) << address << " holds another camera";
        EXPECT_EQ(moved["restarts"], 1) << address;
        EXPECT_EQ(moved["gateway"], "192.0.2.254") << address;
        EXPECT_EQ(moved["prefix_length"], 24) << address;
        EXPECT_EQ(moved["dhcp"], false) << address;
    }
    // The reboot watcher finds each camera at its new address...
    EXPECT_TRUE(AllRows("connected")) << DescribeRows(m_program->Rows());
    for (const FleetCamera& cam : m_fleet) {
        EXPECT_EQ(m_program->RowOf(Q(cam.mac)).ip, Q(expected[cam.mac])) << DescribeRows(m_program->Rows());
    }
    // ...and a new search finds and logs in to every one of them there.
    ASSERT_TRUE(m_program->Search());
    ASSERT_TRUE(AllRows("connected")) << DescribeRows(m_program->Rows());
    for (const FleetCamera& cam : m_fleet) {
        EXPECT_EQ(m_program->RowOf(Q(cam.mac)).ip, Q(expected[cam.mac])) << DescribeRows(m_program->Rows());
    }
}

TEST_F(BatchE2ETest, NtpBatchSetsServerAndTimeZoneOnEveryCamera)
{
    ASSERT_NO_FATAL_FAILURE(OpenBatchPage());
    // Chosen one by one: in this table a click adds a row to the selection.
    for (const FleetCamera& cam : m_fleet) {
        ASSERT_TRUE(m_program->ClickRow(Q(cam.mac))) << cam.ip << DescribeRows(m_program->Rows());
    }
    ASSERT_EQ(DeviceSelection::GetInstance()->Devices().size(), m_fleet.size());

    m_program->Click("m_batchSetNTPBtn");
    auto* zones = m_program->Find<QComboBox>("m_cmbTimeZone");
    ASSERT_NE(zones, nullptr);
    const int adelaide = zones->findText(QStringLiteral("GMT+09:30 (Adelaide)"));
    ASSERT_GE(adelaide, 0);
    ChooseByKeys(zones, adelaide);
    ASSERT_EQ(zones->currentText(), QStringLiteral("GMT+09:30 (Adelaide)"));
    m_program->Click("m_chkdst");
    m_program->Click("m_chkNTPDHCP");
    m_program->Type("m_editNTPServer", QStringLiteral("192.0.2.123"));
    m_program->Click("m_btnSave");
    EXPECT_EQ(Join(FinishedPromptLines()), "Set NTP completed!");

    for (const FleetCamera& cam : m_fleet) {
        const nlohmann::json st = State(cam.ip);
        EXPECT_EQ(st["time_zone"], "CST-9:30CST,M10.1.0,M4.1.0/3") << cam.ip;
        EXPECT_EQ(st["daylight_savings"], true) << cam.ip;
        EXPECT_EQ(st["date_time_type"], "NTP") << cam.ip;
        EXPECT_EQ(st["ntp_from_dhcp"], false) << cam.ip;
        EXPECT_EQ(st["ntp"], nlohmann::json::array({"192.0.2.123"})) << cam.ip;
        EXPECT_EQ(st["restarts"], 0) << cam.ip;
    }
    // No camera restarts for its clock.
    EXPECT_TRUE(AllRows("connected", milliseconds(0))) << DescribeRows(m_program->Rows());
}

TEST_F(BatchE2ETest, VideoStandardBatchSwitchesEveryCameraToNtsc)
{
    ASSERT_NO_FATAL_FAILURE(OpenBatchPage());
    for (const ShownRow& row : m_program->Rows()) {
        EXPECT_EQ(row.format, QStringLiteral("PAL")) << DescribeRows(m_program->Rows());
    }
    ASSERT_NO_FATAL_FAILURE(ClickSelectAll());
    m_program->Click("m_batchSetPNBtn");
    m_program->Click("m_radioNTSC");
    m_program->Click("m_btnSave");
    EXPECT_EQ(Join(FinishedPromptLines()), "Set Video Format completed!");

    for (const FleetCamera& cam : m_fleet) {
        EXPECT_EQ(State(cam.ip)["video_format"], "NTSC") << cam.ip;
    }
    // Each camera restarts into the new standard, and the watcher sees it back.
    EXPECT_TRUE(AllRows("connected")) << DescribeRows(m_program->Rows());
    for (const FleetCamera& cam : m_fleet) {
        const nlohmann::json st = State(cam.ip);
        EXPECT_EQ(st["restarts"], 1) << cam.ip;
        EXPECT_EQ(m_program->RowOf(Q(cam.mac)).format, QStringLiteral("NTSC")) << DescribeRows(m_program->Rows());
    }
}

TEST_F(BatchE2ETest, UpgradeBatchUploadsFiveAtATimeAndReportsTheRefusingCamera)
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("firmware-v2.bin"));
    const QByteArray firmware = WriteFirmwareImage(path, 192 * 1024, 23);
    ASSERT_FALSE(firmware.isEmpty());
    ASSERT_NO_FATAL_FAILURE(OpenBatchPage());
    ASSERT_NO_FATAL_FAILURE(ClickSelectAll());
    m_program->Click("m_batchSetUpgradeBtn");
    m_program->Type("m_lineEditFileName", path);
    m_program->Click("m_pushButtonUpgrade");
    QTest::qWait(300); // the bar under way
    m_program->SaveScreenshotAsShown(QStringLiteral("en-batch-upgrade-running"));

    QAbstractButton* okButton = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            okButton = m_program->Find<QAbstractButton>("m_pushButtonOK");
            return okButton != nullptr && okButton->isVisible();
        },
        milliseconds(60000)))
        << "no summary";
    m_program->SaveScreenshotAsShown(QStringLiteral("en-batch-upgrade-finished"));
    EXPECT_EQ(m_program->Find<QLabel>("m_lableText")->text(),
              QStringLiteral("11 camera(s) upgrade success,\n0 camera(s) 's version are not changed!\n"
                             "1 camera(s) upgrade failed."));
    m_program->Click(okButton);

    // Every camera was asked once; the uploads started five, five and two,
    // a group pause apart.
    std::vector<double> starts;
    std::map<std::string, int> asked;
    for (const nlohmann::json& r : Requests("StartFirmwareUpgrade")) {
        starts.push_back(r["time"].get<double>());
        ++asked[r["ip"].get<std::string>()];
    }
    ASSERT_EQ(starts.size(), m_fleet.size());
    EXPECT_EQ(asked.size(), m_fleet.size());
    std::sort(starts.begin(), starts.end());
    std::vector<int> groups = {1};
    const double apart = kGroupPause.count() / 2000.0;
    for (size_t i = 1; i < starts.size(); ++i) {
        if (starts[i] - starts[i - 1] > apart) {
            groups.push_back(0);
        }
        ++groups.back();
    }
    std::string times;
    for (double t : starts) {
        times += " " + std::to_string(t - starts.front());
    }
    EXPECT_EQ(groups, (std::vector<int>{5, 5, 2})) << "starts (s):" << times;

    for (int i = 0; i < kFleetSize; ++i) {
        const FleetCamera& cam = m_fleet[static_cast<size_t>(i)];
        const nlohmann::json st = State(cam.ip);
        // Even the refusing camera got the whole file before it said no.
        EXPECT_EQ(st["upload"]["length"], firmware.size()) << cam.ip;
        EXPECT_EQ(st["upload"]["sha256"], Sha256Hex(firmware)) << cam.ip;
        const bool refuses = i == kRefusesUploadIndex;
        EXPECT_EQ(st["restarts"], refuses ? 0 : 1) << cam.ip;
        EXPECT_EQ(st["firmware"], refuses ? "V1.0.0" : kFirmwareAfter) << cam.ip;
    }
    // The cameras that took the file are watched until they answer again.
    EXPECT_TRUE(AllRows("connected")) << DescribeRows(m_program->Rows());
}

// Every batch tab and the prompt, in each language of the language button.
// One camera refuses the network change, so the finished prompt lists it.
class BatchScreenshotsTest : public BatchE2ETest {
protected:
    void SetUp() override
    {
        m_cameras[kRefusingNetwork]["soap"]["scripts"] = {
            {"SetNetworkInterfaces", {{"fault", {{"code", "Receiver"}, {"reason", "busy"}}}}}};
        BatchE2ETest::SetUp();
    }
    // Long enough to see the prompt running.
    void AdjustTimings(ToolTimings& timings) override { timings.batchNetworkDeferredWait = milliseconds(1500); }

    static constexpr int kRefusingNetwork = 3;
};

TEST_F(BatchScreenshotsTest, EveryBatchTabAndThePromptInEachLanguage)
{
    ASSERT_NO_FATAL_FAILURE(OpenBatchPage());
    const std::string refusingMac = m_fleet[kRefusingNetwork].mac;
    const struct {
        const char* button;
        const char* name;
    } tabs[] = {
        {"m_batchSetNetworkBtn", "network"},
        {"m_batchSetNTPBtn", "ntp"},
        {"m_batchSetPNBtn", "video-standard"},
        {"m_batchSetUpgradeBtn", "upgrade"},
    };
    QStringList completions;
    for (const char* language : {"en", "de", "es"}) {
        SCOPED_TRACE(language);
        const QString prefix = QString::fromLatin1(language) + QStringLiteral("-batch-");
        for (const auto& tab : tabs) {
            m_program->Click(tab.button);
            QTest::qWait(50);
            m_program->SaveScreenshot(prefix + QString::fromLatin1(tab.name));
        }

        // A DHCP batch over the whole fleet.
        m_program->Click("m_batchSetNetworkBtn");
        ASSERT_NO_FATAL_FAILURE(ClickSelectAll());
        auto* dhcp = m_program->Find<QCheckBox>("m_dhcpCheck");
        ASSERT_NE(dhcp, nullptr);
        if (!dhcp->isChecked()) {
            m_program->Click(dhcp);
        }
        m_program->Click("m_applyBtn");
        BatchPromptDlg* prompt = ShownBatchPrompt();
        ASSERT_NE(prompt, nullptr) << "no prompt after Apply";
        ASSERT_TRUE(prompt->IsRunning());
        QTest::qWait(600); // a step of the dots
        m_program->SaveScreenshotAsShown(prefix + QStringLiteral("prompt-running"));
        const QStringList lines = FinishedPromptLines((prefix + QStringLiteral("prompt-finished")).toLatin1());
        ASSERT_EQ(lines.size(), 2) << Join(lines);
        completions << lines.at(0);
        EXPECT_TRUE(lines.at(1).contains(Q(refusingMac), Qt::CaseInsensitive)) << Join(lines);
        // The others switched to DHCP once, at the first batch, and restarted.
        for (size_t i = 0; i < m_fleet.size(); ++i) {
            const nlohmann::json st = State(m_fleet[i].ip);
            const bool refuses = static_cast<int>(i) == kRefusingNetwork;
            EXPECT_EQ(st["dhcp"], !refuses) << m_fleet[i].ip;
            EXPECT_EQ(st["restarts"], refuses ? 0 : 1) << m_fleet[i].ip;
        }
        EXPECT_TRUE(AllRows("connected")) << DescribeRows(m_program->Rows());

        m_program->Click("m_pushButtonLang");
        m_program->Click("m_batchSetBtn");
    }
    EXPECT_EQ(completions.at(0), QStringLiteral("Set network completed!"));
    EXPECT_NE(completions.at(1), completions.at(0));
    EXPECT_NE(completions.at(2), completions.at(0));
    EXPECT_NE(completions.at(2), completions.at(1));
}

} // namespace
