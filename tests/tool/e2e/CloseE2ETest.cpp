// A user's close of the program while a batch's finished prompt is still up,
// while a readdress waits for a camera's key, or while a camera that holds a
// whole firmware image keeps its answer, judged by the program's end:
// the real window over the real SDK and the simulator runs as a process of
// its own (camvane_close_e2e_child), on this case's Xvfb named by Qt's
// -display alone, and is closed through the X server as a window manager
// closes it. The process must end and leave the account and the language
// written, as a close with nothing up does.
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ArvFiles.h"
#include "BatchFleet.h"
#include "ProgramTest.h"
#include "TestProcess.h"
#include "XUserInput.h"

namespace {

// The program as its own process on this case's display, doing `what` (the
// child's argument); null without a display.
std::unique_ptr<streamtest::TestProcess> StartChild(const char* what)
{
    const std::string display = qgetenv("DISPLAY").toStdString();
    if (display.empty()) {
        return nullptr;
    }
    return std::make_unique<streamtest::TestProcess>(
        std::vector<std::string>{"env", "-u", "DISPLAY", CAMVANE_CLOSE_CHILD, what, "-display", display}, 3);
}

// The window the child reports once it has got there, or 0 when it never does.
unsigned long ReadyWindow(streamtest::TestProcess& child)
{
    std::string line;
    if (!child.Started() || !child.ReadLine(&line, 240000) || line.rfind("ready ", 0) != 0) {
        return 0;
    }
    return std::stoul(line.substr(6));
}

// The child's exit code once it has ended within `limitMs`, else -1.
int EndedWithin(streamtest::TestProcess& child, int limitMs)
{
    int code = -1;
    return child.WaitFor(limitMs, &code) ? code : -1;
}

// Closes the child's window through the X server; true when the process then
// ended with 0 within `limitMs`. Prints how long it took.
bool EndsSoonAfterTheClose(streamtest::TestProcess& child, unsigned long window, int limitMs)
{
    const auto closed = std::chrono::steady_clock::now();
    if (!CloseByWindowManager(window)) {
        return false;
    }
    const int code = EndedWithin(child, limitMs);
    std::printf("the process ended %.2f s after the close (exit %d)\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count(), code);
    return code == 0;
}

// The end-to-end cameras, the one at `ip` changed by `change`.
template <class Change>
nlohmann::json CamerasWith(const char* ip, Change change)
{
    nlohmann::json cameras = e2e::Cameras(8554);
    for (nlohmann::json& camera : cameras) {
        if (camera["ip"] == ip) {
            change(camera);
        }
    }
    return cameras;
}

struct PromptCase {
    const char* name;
    const char* tab; // the child's argument
};

class CloseUnderThePrompt : public ProgramTest, public ::testing::WithParamInterface<PromptCase> {
protected:
    void SetUp() override { SetUpProgram(e2e::FleetCameras(), ToolTimings()); }
};

TEST_P(CloseUnderThePrompt, EndsTheProgramAndWritesTheAccount)
{
    const auto child = StartChild(GetParam().tab);
    ASSERT_TRUE(child);
    const unsigned long window = ReadyWindow(*child);
    ASSERT_NE(window, 0u) << "the program never reached the finished prompt";
    ASSERT_TRUE(CloseByWindowManager(window));
    EXPECT_EQ(EndedWithin(*child, 60000), 0) << "the window was closed but the process did not end";
    EXPECT_TRUE(ArvFileExists(QString::fromLatin1(arv::kAccountFile).section(QLatin1Char('/'), -1)));
    EXPECT_TRUE(ArvFileExists(QString::fromLatin1(arv::kLangFile).section(QLatin1Char('/'), -1)));
}

INSTANTIATE_TEST_SUITE_P(BatchTabs, CloseUnderThePrompt,
                         ::testing::Values(PromptCase{"Ntp", "ntp"}, PromptCase{"VideoStandard", "pn"}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

// The camera on another subnet wants its assignment encrypted but never
// answers the request for its key.
class CloseDuringTheKeyWait : public ProgramTest {
protected:
    void SetUp() override
    {
        SetUpProgram(CamerasWith(e2e::kSpare.ip, [](nlohmann::json& camera) { camera["assign"]["key"] = "none"; }),
                     ToolTimings());
    }

    size_t Datagrams(const char* kind)
    {
        size_t count = 0;
        const nlohmann::json log = m_sim.Call("assign_log");
        for (const nlohmann::json& d : log["datagrams"]) {
            count += d["kind"] == kind ? 1 : 0;
        }
        return count;
    }
};

TEST_F(CloseDuringTheKeyWait, EndsTheProcessWithinSecondsAndSendsNothingMore)
{
    const auto child = StartChild("readdress");
    ASSERT_TRUE(child);
    const unsigned long window = ReadyWindow(*child);
    ASSERT_NE(window, 0u) << "the program never started the readdress";
    ASSERT_TRUE(WaitUntil([&] { return Datagrams("GetPubKey") > 0; }, std::chrono::milliseconds(30000)))
        << "no key request reached the camera";
    // Well inside the first of the key wait's receives.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A receive of the key wait is 4.5 s; the whole wait 20 of them.
    EXPECT_TRUE(EndsSoonAfterTheClose(*child, window, 10000)) << "the process did not end within 10 s of the close";
    // What went out before the end has reached the camera's log by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Datagrams("GetPubKey"), 1u);
    EXPECT_EQ(Datagrams("SET"), 0u);
    EXPECT_TRUE(ArvFileExists(QString::fromLatin1(arv::kLangFile).section(QLatin1Char('/'), -1)));
}

// The front door takes the whole image and then holds its answer far longer
// than a close may take (a camera flashing first): only the answer is lost.
class CloseWhileTheCameraHoldsTheImage : public ProgramTest {
protected:
    void SetUp() override
    {
        SetUpProgram(
            CamerasWith(e2e::kFrontDoor.ip,
                        [](nlohmann::json& camera) { camera["soap"]["scripts"]["upload"]["delay_ms"] = 280000; }),
            ToolTimings());
    }

    nlohmann::json Requests() { return m_sim.Call("soap_log", {{"ip", e2e::kFrontDoor.ip}})["requests"]; }
    bool ImageIn()
    {
        const nlohmann::json requests = Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const nlohmann::json& r) { return r["op"] == "upload"; });
    }
};

TEST_F(CloseWhileTheCameraHoldsTheImage, EndsTheProcessWithinSecondsAndSendsNothingMore)
{
    const auto child = StartChild("upgrade");
    ASSERT_TRUE(child);
    const unsigned long window = ReadyWindow(*child);
    ASSERT_NE(window, 0u) << "the program never started the upgrade";
    ASSERT_TRUE(WaitUntil([&] { return ImageIn(); }, std::chrono::milliseconds(60000)))
        << "the image never reached the camera whole";
    const size_t before = Requests().size();
    // The wait for the answer is asked to stop about once a second.
    EXPECT_TRUE(EndsSoonAfterTheClose(*child, window, 10000)) << "the process did not end within 10 s of the close";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Requests().size(), before) << "a request reached the camera after the close";
}

} // namespace
