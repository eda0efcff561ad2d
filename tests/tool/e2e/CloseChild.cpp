// camvane_close_e2e_child TAB -display :N: the program as main() runs it, for
// tool_close_e2e, inside that case's sandbox and with no DISPLAY, so that the
// X server comes from Qt's own -display. It logs in to the fleet, runs the
// batch of TAB ("ntp" or "pn") on every camera and, while the finished prompt
// stays up, writes "ready <window id>" on descriptor 3 for the case to close
// the window through the X server. Then it runs the event loop to its end and
// destroys the window, as main() does, and exits with the loop's result.
#include <QApplication>
#include <QCheckBox>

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
#include "E2eCameras.h"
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

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    QApplication app(argc, argv); // takes -display
    InitToolResources();
    const bool ntp = argc > 1 && std::strcmp(argv[1], "ntp") == 0;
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
    if (!program.Login(QString::fromUtf8(e2e::kUser), QString::fromUtf8(e2e::kPassword))) {
        return Fail("the logins did not end");
    }
    program.Click("m_batchSetBtn");
    if (!WaitUntil(
            [&] {
                const std::vector<ShownRow> rows = program.Rows();
                return rows.size() == static_cast<size_t>(e2e::kFleetSize) &&
                       std::all_of(rows.begin(), rows.end(), [](const ShownRow& r) { return r.state == "connected"; });
            },
            milliseconds(30000))) {
        return Fail("the fleet is not on the batch page");
    }
    auto* all = program.Find<QCheckBox>("m_selectCheckBox");
    if (all == nullptr) {
        return Fail("no select-all box");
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
        return Fail("the batch's prompt did not finish");
    }
    const std::string ready = "ready " + std::to_string(program.Window().winId()) + "\n";
    if (write(3, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size())) {
        return Fail("no report descriptor");
    }
    return app.exec();
}
