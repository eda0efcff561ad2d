// camvane_close_e2e_child WHAT -display :N: the program as main() runs it, for
// tool_close_e2e, inside that case's sandbox and with no DISPLAY, so that the
// X server comes from Qt's own -display. For WHAT "ntp" or "pn" it logs in to
// the fleet and runs that batch on every camera, and stays under the finished
// prompt; for "readdress" it applies an address to the camera on another
// subnet and stays under the busy overlay of that readdress; for "upgrade" it
// logs in and starts the front door's firmware upgrade, and stays under its
// overlay. Then it writes
// "ready <window id>" on descriptor 3 for the case to close the window
// through the X server, runs the event loop to its end and destroys the
// window, as main() does, and exits with the loop's result.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>

#include <algorithm>
#include <vector>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "BatchFleet.h"
#include "BatchPrompt.h"
#include "BatchPromptDlg.h"
#include "CameraCall.h"
#include "E2eCameras.h"
#include "FirmwareImage.h"
#include "ProgramWindow.h"
#include "SandboxGuard.h"
#include "ToolResources.h"
#include "ToolTimings.h"

namespace {

using std::chrono::milliseconds;

int Fail(const char* what)
{
    std::fprintf(stderr, "camvane_close_e2e_child: %s\n", what);
    return 2;
}

// Logs in, runs the batch and waits for its finished prompt.
const char* ReachTheFinishedPrompt(ProgramWindow& program, bool ntp)
{
    if (!program.Login(QString::fromUtf8(e2e::kUser), QString::fromUtf8(e2e::kPassword))) {
        return "the logins did not end";
    }
    program.Click("m_batchSetBtn");
    if (!WaitUntil(
            [&] {
                const std::vector<ShownRow> rows = program.Rows();
                return rows.size() == static_cast<size_t>(e2e::kFleetSize) &&
                       std::all_of(rows.begin(), rows.end(), [](const ShownRow& r) { return r.state == "connected"; });
            },
            milliseconds(30000))) {
        return "the fleet is not on the batch page";
    }
    auto* all = program.Find<QCheckBox>("m_selectCheckBox");
    if (all == nullptr) {
        return "no select-all box";
    }
    program.Click(all);
    program.Click(ntp ? "m_batchSetNTPBtn" : "m_batchSetPNBtn");
    if (!ntp) {
        program.Click("m_radioNTSC");
    }
    program.Click("m_btnSave");
    if (!WaitUntil(
            [] {
                const BatchPromptDlg* prompt = ShownBatchPrompt();
                return prompt != nullptr && !prompt->IsRunning();
            },
            milliseconds(60000))) {
        return "the batch's prompt did not finish";
    }
    return nullptr;
}

// Applies an address to the camera on another subnet; returns once its
// readdress runs under the busy overlay.
const char* ReachTheReaddress(ProgramWindow& program)
{
    if (!program.ClickRow(QString::fromUtf8(e2e::kSpare.mac))) {
        return "no row for the camera on another subnet";
    }
    program.Type("m_ipaddressLineEdit", QStringLiteral("192.0.2.50"));
    program.Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
    program.Type("m_defaultGatewayLineEdit", QStringLiteral("192.0.2.254"));
    program.Click("m_applyBtn");
    if (!WaitUntil([] { return CameraCall::Running() > 0; }, milliseconds(10000))) {
        return "the readdress did not start";
    }
    return nullptr;
}

// Logs in and starts the front door's upgrade; returns once its overlay shows.
const char* ReachTheUpgrade(ProgramWindow& program)
{
    if (!program.Login(QString::fromUtf8(e2e::kUser), QString::fromUtf8(e2e::kPassword))) {
        return "the logins did not end";
    }
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("firmware-close.bin"));
    if (WriteFirmwareImage(path, 512 << 10, 5).isEmpty()) {
        return "the firmware file could not be written";
    }
    if (!program.ClickRow(QString::fromUtf8(e2e::kFrontDoor.mac))) {
        return "no row for the front door";
    }
    program.Click("m_setUpgradeBtn");
    program.Type("m_lineEditFileName", path);
    program.Click("m_pushButtonUpgrade");
    if (!WaitUntil(
            [&] {
                const auto* text = program.Find<QLabel>("m_lableText");
                return text != nullptr && text->isVisible();
            },
            milliseconds(10000))) {
        return "the upgrade's overlay did not show";
    }
    program.SaveScreenshot(QStringLiteral("close-upgrade-overlay"));
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    QApplication app(argc, argv); // takes -display
    InitToolResources();
    const char* what = argc > 1 ? argv[1] : "";
    ToolTimings timings;
    timings.messageBoxClose = milliseconds(400);
    timings.rebootWakePause = milliseconds(300);
    timings.rebootRequestGap = milliseconds(50);
    // The close comes while the finished prompt is up, however slow the machine.
    timings.batchPromptLinger = milliseconds(600000);
    SetToolTimings(timings);

    ProgramWindow program;
    program.OnFailure([](const std::string& what) { std::fprintf(stderr, "%s\n", what.c_str()); });
    if (!program.Start()) {
        return Fail("the first search did not end");
    }
    const char* failed = std::strcmp(what, "readdress") == 0 ? ReachTheReaddress(program)
                         : std::strcmp(what, "upgrade") == 0
                             ? ReachTheUpgrade(program)
                             : ReachTheFinishedPrompt(program, std::strcmp(what, "ntp") == 0);
    if (failed != nullptr) {
        return Fail(failed);
    }
    const std::string ready = "ready " + std::to_string(program.Window().winId()) + "\n";
    if (write(3, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size())) {
        return Fail("no report descriptor");
    }
    return app.exec();
}
