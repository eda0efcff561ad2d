// Linked into every GUI test binary of the program: one QApplication on Qt's
// offscreen platform (never a real display, whatever the environment says),
// with the program's resources, for all cases.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "ToolResources.h"

namespace {

class GuiTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        InitToolResources();
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "camvane-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] auto* const g_guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

} // namespace
