// Linked into the end-to-end binary: every case runs in a sandbox of its own,
// with an Xvfb started there and one application object on Qt's X11 platform,
// so that the program's native windows (the live video) are real ones.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "NoOpenGL.h"
#include "PrivateDisplay.h"
#include "SandboxGuard.h"
#include "ToolResources.h"

namespace {

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Whatever order the environments run in: nothing starts outside the sandbox.
        camvane::test::RequirePrivateNetns();
        m_display = std::make_unique<PrivateDisplay>(1600, 1000);
        ASSERT_TRUE(m_display->Ready()) << "Xvfb did not start";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        m_app = MakeApplicationWithoutOpenGL(m_argc, m_argv);
        InitToolResources();
    }
    void TearDown() override
    {
        m_app.reset();
        m_display.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "Camvane";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] auto* const g_programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

} // namespace
