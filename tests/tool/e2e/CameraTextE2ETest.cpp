// End to end: the texts cameras hold, as the real window over the real SDK
// reads, shows and writes them. Names in any script come back from the camera
// byte for byte after a login and a rename; names the login could not read as
// the camera holds them are left alone; texts that look like markup are shown
// as they were sent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "BatchPrompt.h"
#include "BatchPromptDlg.h"
#include "E2eCameras.h"
#include "ProgramTest.h"
#include "camvane_settings.h"

namespace {

using std::chrono::milliseconds;

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One camera of the fleet, on the program's subnet, taking the fleet's account.
nlohmann::json Camera(const std::string& ip, const std::string& model, nlohmann::json soap)
{
    soap["user"] = e2e::kUser;
    soap["password"] = e2e::kPassword;
    soap["maker_url"] = CAMVANE_MAKER_URL;
    return {{"ip", ip}, {"model", model}, {"name", "camera"}, {"soap", soap}, {"discovery", {{"delay_ms", 0}}}};
}

// The simulator derives a camera's MAC from its address.
QString MacOf(int lastByte) { return QStringLiteral("0012c00002%1").arg(lastByte, 2, 16, QLatin1Char('0')); }

class CameraTextE2ETest : public ProgramTest {
protected:
    void SetUpFleet(const nlohmann::json& cameras)
    {
        ToolTimings timings;
        timings.messageBoxClose = milliseconds(400);
        SetUpProgram(cameras, timings);
    }

    bool WaitForMessage(const QString& text)
    {
        return WaitUntil([&] { return m_program->Messages().Texts().contains(text); }, milliseconds(30000));
    }

    std::vector<std::string> Operations(const std::string& ip)
    {
        std::vector<std::string> ops;
        const nlohmann::json log = m_sim.Call("soap_log", {{"ip", ip}});
        for (const auto& request : log["requests"]) {
            if (request["op"].is_string()) {
                ops.push_back(request["op"].get<std::string>());
            }
        }
        return ops;
    }

    int Count(const std::string& ip, const std::string& op)
    {
        const std::vector<std::string> ops = Operations(ip);
        return static_cast<int>(std::count(ops.begin(), ops.end(), op));
    }
};

struct Script {
    const char* script;
    const char* name;   // the camera's own
    const char* rename; // typed into the window
};

const Script kScripts[] = {
    {"Latin", "Caméra Ünïcødé Süd", "Eingang Süd – Tor"},
    {"Greek", "Κάμερα Εισόδου", "Πύλη Ανατολή"},
    {"Cyrillic", "камера №5 Вход", "Склад Юг"},
    {"CJK", "東京駅 北口カメラ", "大阪 倉庫 入口"},
    {"emoji", "Hof 📷 🚪", "Garten 🌳 ✨"},
};

TEST_F(CameraTextE2ETest, NamesInAnyScriptSurviveLoginAndRename)
{
    nlohmann::json cameras = nlohmann::json::array();
    for (size_t i = 0; i < std::size(kScripts); ++i) {
        cameras.push_back(Camera("192.0.2." + std::to_string(20 + i), "IPC-2000", {{"hostname", kScripts[i].name}}));
    }
    SetUpFleet(cameras);
    StartAndLogIn();

    for (size_t i = 0; i < std::size(kScripts); ++i) {
        const Script& s = kScripts[i];
        const std::string ip = "192.0.2." + std::to_string(20 + i);
        SCOPED_TRACE(s.script);
        EXPECT_EQ(m_program->RowOf(MacOf(20 + static_cast<int>(i))).state, "connected")
            << DescribeRows(m_program->Rows());
        // The login wrote the name back as it read it: the camera's bytes are unchanged.
        EXPECT_EQ(Count(ip, "SetHostname"), 1);
        EXPECT_EQ(State(ip)["hostname_hex"], Hex(s.name));

        ASSERT_TRUE(m_program->ClickRow(MacOf(20 + static_cast<int>(i))));
        m_program->Click("m_btnSetDevice");
        auto* edit = m_program->Find<QLineEdit>("m_setDeviceNameLineEdit");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), Q(s.name));
        m_program->SaveScreenshot(QStringLiteral("name-%1").arg(QString::fromLatin1(s.script)));

        m_program->Messages().Clear();
        m_program->Type("m_setDeviceNameLineEdit", Q(s.rename));
        EXPECT_EQ(edit->text(), Q(s.rename));
        m_program->Click("m_btnApply");
        EXPECT_TRUE(WaitForMessage(QStringLiteral("The device name has been changed!")))
            << m_program->Messages().Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(State(ip)["hostname_hex"], Hex(s.rename));
    }
}

// Names that do not reach the program as the camera holds them: its login
// must not write them back, and the camera stays connected.
TEST_F(CameraTextE2ETest, NamesTheLoginCouldNotReadWholeAreNotWrittenBack)
{
    const std::string nulName("front\0door", 10);
    auto answering = [](const std::string& name) {
        return nlohmann::json{{"GetHostname",
                               {{"response", "<tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP><tt:Name>" +
                                                 name + "</tt:Name></tds:HostnameInformation>"}}}};
    };
    struct Case {
        const char* what;
        nlohmann::json soap;
        std::string bytes; // what the camera holds
        const char* state;
    } cases[] = {
        {"NUL byte", {{"hostname", nulName}}, nulName, "connected"},
        {"NUL reference",
         {{"hostname", "frontdoor"}, {"scripts", answering("front&#x0;door")}},
         "frontdoor",
         "connected"},
        {"surrogate reference",
         {{"hostname", "frontdoor"}, {"scripts", answering("front&#xD83D;door")}},
         "frontdoor",
         "connected"},
        {"Latin-1 bytes",
         {{"hostname_hex", Hex("Caf\xe9 S\xfc"
                               "d")}},
         "Caf\xe9 S\xfc"
         "d",
         "connected"},
        {"cut sequence", {{"hostname_hex", Hex("\xe6\x9d Tor")}}, "\xe6\x9d Tor", "connected"},
        {"cut at the end", {{"hostname_hex", Hex("Tor \xe6\x9d")}}, "Tor \xe6\x9d", "connected"},
    };
    nlohmann::json cameras = nlohmann::json::array();
    for (size_t i = 0; i < std::size(cases); ++i) {
        cameras.push_back(Camera("192.0.2." + std::to_string(30 + i), "IPC-2000", cases[i].soap));
    }
    // A camera whose name reads whole, written back as ever.
    cameras.push_back(Camera("192.0.2.39", "IPC-2000", {{"hostname", "yard"}}));
    SetUpFleet(cameras);
    StartAndLogIn();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string ip = "192.0.2." + std::to_string(30 + i);
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(m_program->RowOf(MacOf(30 + static_cast<int>(i))).state, cases[i].state)
            << DescribeRows(m_program->Rows());
        EXPECT_GE(Count(ip, "GetHostname"), 1);
        EXPECT_EQ(Count(ip, "SetHostname"), 0);
        EXPECT_EQ(State(ip)["hostname_hex"], Hex(cases[i].bytes));
    }
    EXPECT_EQ(Count("192.0.2.39", "SetHostname"), 1);
    EXPECT_EQ(State("192.0.2.39")["hostname"], "yard");
}

// Every field a camera fills with text that looks like markup.
TEST_F(CameraTextE2ETest, CameraTextIsShownAsSent)
{
    const std::string firmware = "<b>V9.9</b><img src=x>";
    const std::string name = "<i>Hall</i><img src=y>";
    // Scopes and endpoint addresses end at blanks and "<" and are taken as
    // they are written: the model and the MAC are markup by their entities.
    // The maker's prefix makes the model one of those the filter lists.
    const std::string model = "&lt;b&gt;IPC&amp;9";
    const std::string mac = "&lt;b&gt;ABC"; // the last 12 characters of the endpoint address
    // A gateway that is no address fails the network read, so only the DNS
    // server carries markup here.
    const std::string gateway = "192.0.2.1";
    const std::string dns = "<u>192.0.2.53</u><img src=z>";
    nlohmann::json camera = Camera("192.0.2.40", "Orvandel-" + model,
                                   {{"hostname", name},
                                    {"firmware", firmware},
                                    {"gateway", gateway},
                                    {"dns", {dns}},
                                    // Refused, so that the batch prompt lists the camera.
                                    {"scripts", {{"SetVideoFormat", {{"fault", {{"code", "Receiver"}}}}}}}});
    camera["discovery"]["endpoint"] = "urn:camera:" + mac;
    camera["discovery"]["mac_scope"] = false;
    SetUpFleet(nlohmann::json::array({camera}));
    StartAndLogIn();

    auto expectPlain = [&](const char* labelName, const std::string& text) {
        auto* label = m_program->Find<QLabel>(labelName);
        ASSERT_NE(label, nullptr) << labelName;
        EXPECT_EQ(label->text(), Q(text)) << labelName;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << labelName;
    };
    auto expectModelChoice = [&] {
        auto* models = m_program->Find<QComboBox>("m_modelCombox");
        ASSERT_NE(models, nullptr);
        EXPECT_GE(models->findText(Q(model), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    };

    ShownRow row = m_program->RowOf(Q(mac));
    EXPECT_EQ(row.mac, Q(mac)) << DescribeRows(m_program->Rows());
    EXPECT_EQ(row.model, Q(model));
    expectModelChoice();
    ASSERT_TRUE(m_program->ClickRow(Q(mac)));
    m_program->Click("m_btnSetDevice");
    EXPECT_EQ(m_program->Find<QLineEdit>("m_setDeviceNameLineEdit")->text(), Q(name));
    expectPlain("m_lblVersion", firmware);
    m_program->SaveScreenshot(QStringLiteral("markup-device-info"));

    m_program->Click("m_setNetworkBtn");
    EXPECT_EQ(m_program->Find<QLineEdit>("m_defaultGatewayLineEdit")->text(), Q(gateway));
    EXPECT_EQ(m_program->Find<QLineEdit>("m_primaryDNSLineEdit")->text(), Q(dns));
    m_program->SaveScreenshot(QStringLiteral("markup-network"));

    m_program->Click("m_setUpgradeBtn");
    expectPlain("m_labelCurrentVersion", firmware);
    m_program->SaveScreenshot(QStringLiteral("markup-upgrade"));

    m_program->Click("m_batchSetBtn");
    row = m_program->RowOf(Q(mac));
    EXPECT_EQ(row.mac, Q(mac)) << DescribeRows(m_program->Rows());
    EXPECT_EQ(row.model, Q(model));
    EXPECT_EQ(row.version, Q(firmware));
    expectModelChoice();
    m_program->SaveScreenshot(QStringLiteral("markup-batch"));
    m_program->Click("m_batchSetNetworkBtn");
    EXPECT_EQ(m_program->Find<QLineEdit>("m_gateWayLineEdit")->text(), Q(gateway));
    m_program->SaveScreenshot(QStringLiteral("markup-batch-network"));

    // The prompt of a batch names the camera that refused it.
    ASSERT_TRUE(m_program->ClickRow(Q(mac)));
    m_program->Click("m_batchSetPNBtn");
    m_program->Click("m_radioNTSC");
    m_program->Click("m_btnSave");
    BatchPromptDlg* prompt = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            prompt = ShownBatchPrompt();
            return prompt != nullptr && !prompt->IsRunning();
        },
        milliseconds(30000)));
    m_program->SaveScreenshotAsShown(QStringLiteral("markup-batch-prompt"));
    EXPECT_EQ(PromptLines(*prompt), (QStringList{QStringLiteral("Set Video Format completed!"),
                                                 QStringLiteral("Device ") + Q(mac) + QStringLiteral(" set failed.")}));
}

} // namespace
