// End to end: the program's real window over the real camera SDK, against the
// simulated cameras and the RTSP test server, on an X server of the sandbox.
// Everything is done as a user does it: clicks and key presses on the
// widgets, found by their object names.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

#include <functional>
#include <string>

#include "AccountManager.h"
#include "E2eCameras.h"
#include "FirmwareImage.h"
#include "LiveVideoServer.h"
#include "LoadedModules.h"
#include "ProgramTest.h"

namespace {

using std::chrono::milliseconds;
using namespace e2e;

constexpr int kStreamPort = 8554;

QString Q(const char* text) { return QString::fromUtf8(text); }

class ProgramE2ETest : public ProgramTest {
protected:
    void SetUp() override
    {
        // The long waits of the program, cut short: the message box, the
        // reboot watcher's pauses, the wait for a new firmware to install.
        ToolTimings timings;
        timings.messageBoxClose = milliseconds(400);
        timings.rebootWakePause = milliseconds(300);
        timings.rebootRequestGap = milliseconds(50);
        timings.upgradeInstallWait = milliseconds(4500);
        timings.upgradeBarDuration = milliseconds(4500);
        SetUpProgram(Cameras(kStreamPort), timings);
    }

    void Select(const SimCamera& cam)
    {
        ASSERT_TRUE(m_program->ClickRow(Q(cam.mac)))
            << cam.ip << " is not in the table:" << DescribeRows(m_program->Rows());
    }

    bool WaitForMessage(const QString& text, milliseconds limit = milliseconds(15000))
    {
        return WaitUntil([&] { return m_program->Messages().Texts().contains(text); }, limit);
    }
};

TEST_F(ProgramE2ETest, StartSearchesAndLogsInToEveryCamera)
{
    ASSERT_TRUE(m_program->Start());
    // The first search runs with the empty account of a first start: no camera takes it.
    for (const SimCamera* cam : {&kFrontDoor, &kLoadingBay, &kRefuses}) {
        EXPECT_EQ(m_program->RowOf(Q(cam->mac)).state, "unconnect") << cam->ip << DescribeRows(m_program->Rows());
    }
    m_program->SaveScreenshot(QStringLiteral("start-before-login"));

    ASSERT_TRUE(m_program->Login(Q(kUser), Q(kPassword)));
    const std::vector<ShownRow> rows = m_program->Rows();
    ASSERT_EQ(rows.size(), 4u) << DescribeRows(rows);
    struct Expected {
        const SimCamera& cam;
        const char* state;
    } expected[] = {
        {kFrontDoor, "connected"},
        {kLoadingBay, "connected"},
        {kRefuses, "unconnect"},
        {kSpare, "diff"},
    };
    for (const Expected& e : expected) {
        const ShownRow row = m_program->RowOf(Q(e.cam.mac));
        EXPECT_EQ(row.state, e.state) << e.cam.ip << DescribeRows(rows);
        EXPECT_EQ(row.ip, Q(e.cam.ip));
        EXPECT_EQ(row.model, Q(e.cam.shownModel));
    }
    // The refusing camera was asked with the fleet's account and took none of its requests.
    const nlohmann::json refused = m_sim.Call("soap_log", {{"ip", kRefuses.ip}});
    EXPECT_FALSE(refused["requests"].empty());
    for (const auto& request : refused["requests"]) {
        EXPECT_NE(request["auth"], "ok");
    }
    m_program->SaveScreenshot(QStringLiteral("start-logged-in"));
}

TEST_F(ProgramE2ETest, RenamesACamera)
{
    StartAndLogIn();
    Select(kFrontDoor);
    auto* name = m_program->Find<QLineEdit>("m_setDeviceNameLineEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), Q(kFrontDoor.hostname));

    m_program->Type("m_setDeviceNameLineEdit", QStringLiteral("front-door-east"));
    m_program->Click("m_btnApply");
    EXPECT_TRUE(WaitForMessage(QStringLiteral("The device name has been changed!")))
        << m_program->Messages().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(State(kFrontDoor.ip)["hostname"], "front-door-east");
}

TEST_F(ProgramE2ETest, NetworkChangeRestartsTheCameraAtItsNewAddress)
{
    StartAndLogIn();
    Select(kFrontDoor);
    m_program->Click("m_setNetworkBtn");
    auto* address = m_program->Find<QLineEdit>("m_ipaddressLineEdit");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), Q(kFrontDoor.ip));

    m_program->Type("m_ipaddressLineEdit", QStringLiteral("192.0.2.40"));
    m_program->Click("m_applyBtn");
    EXPECT_TRUE(WaitForMessage(QStringLiteral("Network has been changed!")));
    // The row follows the camera to its new address, restarting, and the
    // reboot watcher sees it answer there.
    const ShownRow restarting = m_program->RowOf(Q(kFrontDoor.mac));
    EXPECT_EQ(restarting.ip, QStringLiteral("192.0.2.40"));
    EXPECT_EQ(restarting.state, "reboot");
    EXPECT_TRUE(
        WaitUntil([&] { return m_program->RowOf(Q(kFrontDoor.mac)).state == "connected"; }, milliseconds(20000)))
        << DescribeRows(m_program->Rows());
    const nlohmann::json moved = State("192.0.2.40");
    EXPECT_EQ(moved["reboots"], 1);
    EXPECT_EQ(moved["restarting"], false);
    m_program->SaveScreenshot(QStringLiteral("network-restarted"));
}

// A change that keeps the address (a wider mask, a new gateway), on a camera
// that restarts for it and on one that takes it at once: either way the
// camera is asked again after the change and its row comes back connected,
// also when the table is drawn afresh from what the program holds.
TEST_F(ProgramE2ETest, ASameAddressChangeIsWatchedUntilTheCameraAnswers)
{
    StartAndLogIn();
    for (const SimCamera* cam : {&kFrontDoor, &kLoadingBay}) {
        SCOPED_TRACE(cam->ip);
        Select(*cam);
        m_program->Click("m_setNetworkBtn");
        m_program->Messages().Clear();
        m_program->Type("m_subNetMaskLineEdit", QStringLiteral("255.255.0.0"));
        m_program->Type("m_defaultGatewayLineEdit", QStringLiteral("192.0.2.254"));
        m_program->Click("m_applyBtn");
        ASSERT_TRUE(WaitForMessage(QStringLiteral("Network has been changed!")))
            << m_program->Messages().Texts().join(QLatin1Char('|')).toStdString();

        // Asked after the change was sent: a capabilities request follows it.
        const auto askedAgain = [&] {
            bool sent = false;
            const nlohmann::json log = m_sim.Call("soap_log", {{"ip", cam->ip}});
            for (const auto& request : log["requests"]) {
                if (request["op"] == "SetNetworkInterfaces") {
                    sent = true;
                } else if (sent && request["op"] == "GetCapabilities") {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(WaitUntil(askedAgain, milliseconds(60000)));
        EXPECT_TRUE(WaitUntil([&] { return m_program->RowOf(Q(cam->mac)).state == "connected"; }, milliseconds(60000)))
            << DescribeRows(m_program->Rows());
        const nlohmann::json changed = State(cam->ip);
        EXPECT_EQ(changed["prefix_length"], 16);
        EXPECT_EQ(changed["gateway"], "192.0.2.254");
        EXPECT_EQ(changed["restarting"], false);
        ASSERT_TRUE(m_program->WaitUntilIdle());
        m_program->Click("m_batchSetBtn");
        EXPECT_EQ(m_program->RowOf(Q(cam->mac)).state, Q("connected")) << DescribeRows(m_program->Rows());
        m_program->Click("m_setBtn");
        const ShownRow row = m_program->RowOf(Q(cam->mac));
        EXPECT_EQ(row.state, Q("connected")) << DescribeRows(m_program->Rows());
        EXPECT_EQ(row.ip, Q(cam->ip));
    }
    m_program->SaveScreenshot(QStringLiteral("network-same-address"));
}

TEST_F(ProgramE2ETest, UpgradesTheFirmware)
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("firmware-v2.bin"));
    const QByteArray firmware = WriteFirmwareImage(path, 256 * 1024, 11);
    ASSERT_FALSE(firmware.isEmpty());
    StartAndLogIn();
    Select(kFrontDoor);
    m_program->Click("m_setUpgradeBtn");
    m_program->Type("m_lineEditFileName", path);
    m_program->Click("m_pushButtonUpgrade");

    // The batch upgrade has a waiting overlay of its own with the same names:
    // the one that shows is the one looked for.
    QAbstractButton* okButton = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            okButton = m_program->Find<QAbstractButton>("m_pushButtonOK");
            return okButton != nullptr && okButton->isVisible();
        },
        milliseconds(30000)));
    EXPECT_EQ(m_program->Find<QLabel>("m_lableText")->text(), QStringLiteral("Upgrade success!"));
    m_program->SaveScreenshot(QStringLiteral("upgrade-finished"));
    const nlohmann::json upload = State(kFrontDoor.ip)["upload"];
    EXPECT_EQ(upload["length"], firmware.size());
    EXPECT_EQ(upload["sha256"], Sha256Hex(firmware));
    m_program->Click(okButton);
    EXPECT_EQ(m_program->Find<QLabel>("m_labelCurrentVersion")->text(), Q(kFirmwareAfter));
}

TEST_F(ProgramE2ETest, ReaddressesAnOtherSubnetCameraByMulticast)
{
    StartAndLogIn();
    Select(kSpare);
    m_program->Type("m_ipaddressLineEdit", QStringLiteral("192.0.2.50"));
    m_program->Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
    m_program->Type("m_defaultGatewayLineEdit", QStringLiteral("192.0.2.1"));
    m_program->Click("m_applyBtn");
    EXPECT_TRUE(WaitForMessage(QStringLiteral("Network has been changed.")));

    // The camera asked for its key, took the encrypted assignment and moved.
    bool assigned = false;
    const nlohmann::json assignments = m_sim.Call("assign_log");
    for (const auto& d : assignments["datagrams"]) {
        if (d.contains("fields")) {
            assigned = true;
            EXPECT_EQ(d["encrypted"], true);
            EXPECT_EQ(d["fields"]["ipAddress"], "192.0.2.50");
            EXPECT_EQ(d["fields"]["subnetMask"], "255.255.255.0");
            EXPECT_EQ(d["fields"]["userName"], kUser);
        }
    }
    EXPECT_TRUE(assigned) << assignments.dump(1);
    // A new search finds it on the local subnet at its new address.
    ASSERT_TRUE(m_program->Search());
    const ShownRow row = m_program->RowOf(Q(kSpare.mac));
    EXPECT_EQ(row.ip, QStringLiteral("192.0.2.50")) << DescribeRows(m_program->Rows());
    EXPECT_EQ(row.state, "connected");
}

TEST_F(ProgramE2ETest, PlaysTheLiveVideo)
{
    LiveVideoServer server(kStreamPort, kUser, kPassword);
    ASSERT_TRUE(server.Ready()) << "the RTSP test server did not start";
    StartAndLogIn();
    Select(kFrontDoor);
    m_program->Click("m_setVideoBtn");
    QWidget* video = m_program->Find<QWidget>("m_lblVideo");
    ASSERT_NE(video, nullptr);
    // Drawn by the stream into the area's native window, with no OpenGL.
    EXPECT_TRUE(WaitUntil([&] { return ShowsLiveClip(m_program->Grab(*video)); }, milliseconds(20000)));
    m_program->SaveScreenshot(QStringLiteral("video-playing"));
    EXPECT_EQ(OpenGLDriversMapped(getpid()), std::vector<std::string>());
}

// The language button cycles English, German, Spanish; the language in force
// and the account in the login fields are written at exit.
TEST_F(ProgramE2ETest, SwitchesLanguageAndWritesItsFilesAtClose)
{
    StartAndLogIn();
    struct Shot {
        std::string name;
        std::function<void()> show;
    };
    std::vector<Shot> shots = {
        {"device-info",
         [&] {
             Select(kFrontDoor);
             m_program->Click("m_btnSetDevice");
         }},
        {"video", [&] { m_program->Click("m_setVideoBtn"); }},
        {"network", [&] { m_program->Click("m_setNetworkBtn"); }},
        {"upgrade", [&] { m_program->Click("m_setUpgradeBtn"); }},
        {"other-subnet", [&] { Select(kSpare); }},
        {"batch", [&] { m_program->Click("m_batchSetBtn"); }},
    };
    // The batch page's tabs, once the page has them.
    if (m_program->Find<QAbstractButton>("m_batchSetNetworkBtn") != nullptr) {
        for (const char* tab : {"NTP", "PN", "Upgrade", "Network"}) {
            shots.push_back({"batch-" + std::string(tab),
                             [this, tab] { m_program->Click(("m_batchSet" + std::string(tab) + "Btn").c_str()); }});
        }
    }
    QStringList pageButtonTexts;
    for (const char* language : {"en", "de", "es"}) {
        auto* pageButton = m_program->Find<QAbstractButton>("m_setBtn");
        pageButtonTexts << pageButton->text();
        for (const Shot& shot : shots) {
            shot.show();
            QTest::qWait(50);
            m_program->SaveScreenshot(QStringLiteral("%1-%2").arg(Q(language), QString::fromStdString(shot.name)));
        }
        m_program->Click("m_setBtn");
        m_program->Click("m_pushButtonLang");
    }
    EXPECT_EQ(pageButtonTexts.at(0), QStringLiteral("Setting"));
    EXPECT_NE(pageButtonTexts.at(1), pageButtonTexts.at(0));
    EXPECT_NE(pageButtonTexts.at(2), pageButtonTexts.at(0));
    EXPECT_NE(pageButtonTexts.at(2), pageButtonTexts.at(1));
    // Three presses: English again. One more: German, which is saved.
    EXPECT_EQ(m_program->Find<QAbstractButton>("m_setBtn")->text(), QStringLiteral("Setting"));
    m_program->Click("m_pushButtonLang");
    // What the fields hold at exit is saved, used for a login or not.
    m_program->Type("m_userLineEdit", QStringLiteral("operator"));
    m_program->CloseAndDestroy();

    EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), QByteArray("1"));
    ASSERT_TRUE(ArvFileExists(QStringLiteral("account.dt")));
    std::string user, password;
    AccountManager::GetInstance()->ReadAccount(user, password);
    AccountManager::ReleaseInstance();
    EXPECT_EQ(user, "operator");
    EXPECT_EQ(password, kPassword);
}

} // namespace
