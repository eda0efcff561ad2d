// End to end: a camera that holds its answer to a rename. The real window over
// the real SDK keeps repainting under the busy overlay while the request runs
// off the GUI thread, and shows the result once the answer is in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "ProgramTest.h"
#include "camvane_settings.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kIp = "192.0.2.30";
constexpr const char* kMac = "0012c000021e";
constexpr int kHoldMs = 3000;

bool BusyShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == QLatin1String("m_cameraCallBusy")) {
            return true;
        }
    }
    return false;
}

class CameraCallE2ETest : public ProgramTest {
protected:
    int Renames()
    {
        const auto log = m_sim.Call("soap_log", {{"ip", kIp}});
        int renames = 0;
        for (const auto& request : log["requests"]) {
            renames += request["op"].is_string() && request["op"].get<std::string>() == "SetHostname" ? 1 : 0;
        }
        return renames;
    }
};

TEST_F(CameraCallE2ETest, RenameHeldByTheCameraLeavesTheWindowRepainting)
{
    nlohmann::json soap = {{"user", e2e::kUser},
                           {"password", e2e::kPassword},
                           {"maker_url", CAMVANE_MAKER_URL},
                           {"scripts", {{"SetHostname", {{"delay_ms", kHoldMs}}}}}};
    const nlohmann::json cameras = nlohmann::json::array({{{"ip", kIp},
                                                           {"model", "Orvandel-IPC2130"},
                                                           {"name", "held"},
                                                           {"soap", soap},
                                                           {"discovery", {{"delay_ms", 0}}}}});
    ToolTimings timings;
    timings.messageBoxClose = milliseconds(300);
    SetUpProgram(cameras, timings);
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_program->ClickRow(QString::fromLatin1(kMac)));
    m_program->Type("m_setDeviceNameLineEdit", QStringLiteral("held-renamed"));
    m_program->Messages().Clear();
    const int renamesAtLogin = Renames(); // the login writes the name it read back

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    m_program->Click("m_btnApply");
    EXPECT_TRUE(WaitUntil([] { return BusyShown(); }, milliseconds(2000)));
    const int before = ticks;
    EXPECT_TRUE(WaitUntil([&] { return ticks > before + 20; }, milliseconds(kHoldMs))) << "the window stopped";
    EXPECT_TRUE(m_program->Messages().Texts().isEmpty()); // the camera has not answered yet
    m_program->Click("m_btnApply");                       // under the overlay: nothing more is sent
    EXPECT_TRUE(WaitUntil([&] { return !m_program->Messages().Texts().isEmpty() && !BusyShown(); },
                          milliseconds(kHoldMs + 15000)));
    EXPECT_EQ(m_program->Messages().Texts(), QStringList{QStringLiteral("The device name has been changed!")});
    EXPECT_EQ(Renames(), renamesAtLogin + 1);
    EXPECT_EQ(State(kIp)["hostname"], "held-renamed");
}

} // namespace
