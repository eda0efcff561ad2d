// The main job's run (scripts/run.sh), inside the network sandbox, with the
// RTSP test server playing the demo cameras' stream: the stream address the
// cameras of tests/camsim/demo_cameras.json give, rtsp://127.0.0.1:8554/live,
// with their account (admin, admin).
//
//   camvane_e2e_demo [user]
//     Starts an Xvfb of its own, opens the real window, which searches at
//     once, logs in to every camera with the user name (default "admin") and
//     the password in CAMVANE_PASSWORD, prints the rows of the device table,
//     saves a screenshot of the window, opens the live video tab of the first
//     camera logged in to and saves one of that, and closes the window. Exits
//     with 0 when the table shows a camera and its video shows the stream.
//   camvane_e2e_demo --window PROGRAM
//     Runs PROGRAM (the Camvane window, on DISPLAY) until it ends.
//
// The program's files go to ./arv/ of the working folder.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "LiveVideoServer.h"
#include "NoOpenGL.h"
#include "PrivateDisplay.h"
#include "ProgramWindow.h"
#include "SandboxGuard.h"
#include "TestProcess.h"
#include "ToolResources.h"

namespace {

constexpr int kStreamPort = 8554;
constexpr const char* kCameraUser = "admin";
constexpr const char* kCameraPassword = "admin";

int Fail(const char* what)
{
    std::fprintf(stderr, "camvane_e2e_demo: %s\n", what);
    return 1;
}

// The window's table, printed; the number of rows.
int PrintRows(ProgramWindow& program)
{
    std::printf("%-4s %-20s %-14s %-16s %s\n", "row", "model", "MAC", "IP", "state");
    int shown = 0;
    for (const ShownRow& row : program.Rows()) {
        std::printf("%-4d %-20s %-14s %-16s %s\n", row.row + 1, qPrintable(row.model), qPrintable(row.mac),
                    qPrintable(row.ip), qPrintable(row.state));
        ++shown;
    }
    std::printf("state: connected = logged in; unconnect = found, not logged in; diff = on another subnet than "
                "this computer's address, reached by multicast only (its page can move it to this subnet)\n");
    return shown;
}

// Opens the live video tab of the first camera logged in to; true once it
// shows the stream's picture.
bool ShowLiveVideo(ProgramWindow& program)
{
    for (const ShownRow& row : program.Rows()) {
        if (row.state != QStringLiteral("connected") || !program.ClickRow(row.mac)) {
            continue;
        }
        program.Click("m_setVideoBtn");
        QWidget* video = program.Find<QWidget>("m_lblVideo");
        if (video == nullptr) {
            return false;
        }
        const bool playing = WaitUntil([&] { return ShowsLiveClip(program.Grab(*video)); }, std::chrono::seconds(30));
        std::printf("live video of %s (%s): %s\n", qPrintable(row.ip), qPrintable(row.model),
                    playing ? "playing" : "no picture within 30 s");
        return playing;
    }
    std::printf("live video: no camera logged in to\n");
    return false;
}

int RunHeadless(int argc, char** argv)
{
    const QString user = QString::fromLocal8Bit(argc > 1 ? argv[1] : "admin");
    const char* password = std::getenv("CAMVANE_PASSWORD");
    auto display = std::make_unique<PrivateDisplay>(1600, 1000);
    if (!display->Ready()) {
        return Fail("Xvfb did not start");
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int qtArgc = 1;
    const auto app = MakeApplicationWithoutOpenGL(qtArgc, argv);
    InitToolResources();

    ProgramWindow program;
    if (!program.Start()) {
        return Fail("the first search did not end");
    }
    if (!program.Login(user, QString::fromLocal8Bit(password != nullptr ? password : "admin"))) {
        return Fail("the logins did not end");
    }
    const int shown = PrintRows(program);
    const QString shot = program.SaveScreenshot(QStringLiteral("demo"));
    std::printf("screenshot: %s\n", shot.isEmpty() ? "(not written)" : qPrintable(shot));
    const bool playing = ShowLiveVideo(program);
    const QString videoShot = program.SaveScreenshot(QStringLiteral("demo-video"));
    std::printf("screenshot: %s\n", videoShot.isEmpty() ? "(not written)" : qPrintable(videoShot));
    std::fflush(stdout);
    program.CloseAndDestroy();
    return shown > 0 && playing ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    // Its clip in the working folder, which run.sh empties at each start: a
    // run ended by a signal leaves nothing behind elsewhere.
    LiveVideoServer server(kStreamPort, kCameraUser, kCameraPassword, ".");
    if (!server.Ready()) {
        return Fail("the RTSP test server did not start");
    }
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) {
        streamtest::TestProcess program({argv[2]});
        return program.Wait();
    }
    return RunHeadless(argc, argv);
}
