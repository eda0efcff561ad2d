// The program as a user starts it, on an X server of the sandbox: once its
// window is shown, no OpenGL driver is mapped into it. The program draws
// nothing with OpenGL; a driver loaded anyway costs start-up time and memory,
// and some leave allocations behind when they unload.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LoadedModules.h"
#include "PrivateDisplay.h"
#include "ScratchFolder.h"
#include "TestProcess.h"
#include "WindowMapWatch.h"

namespace {

// The main window's size at start is 1322 x 736; the search's dialog is smaller.
constexpr int kMainWidth = 1000;
constexpr int kMainHeight = 600;

class LoadedModulesE2ETest : public ScratchFolderTest {};

TEST_F(LoadedModulesE2ETest, ProgramWindowLoadsNoOpenGLDriver)
{
    PrivateDisplay display(1600, 1000);
    ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
    WindowMapWatch watch;
    ASSERT_TRUE(watch.Ok()) << "no connection to " << display.Name();
    MakeArvFolder();

    streamtest::TestProcess program({CAMVANE_PROGRAM});
    xcb_window_t window = 0;
    WindowMapWatch::Clock::time_point shown;
    ASSERT_TRUE(watch.WaitForWindow(kMainWidth, kMainHeight, WindowMapWatch::Clock::now() + std::chrono::seconds(30),
                                    &window, &shown))
        << "the program's window was not shown";
    const pid_t pid = watch.OwnerOf(window);
    ASSERT_GT(pid, 0) << "the window names no process";

    std::string drivers;
    for (const std::string& path : OpenGLDriversMapped(pid)) {
        drivers += "\n  " + path;
    }
    EXPECT_TRUE(drivers.empty()) << "OpenGL drivers mapped into the program:" << drivers;
}

} // namespace
