// A user's close of the program while a batch's finished prompt is still up,
// judged by the program's end: the real window over the real SDK and the
// simulator runs as a process of its own (camvane_close_e2e_child), on this
// case's Xvfb named by Qt's -display alone, and is closed through the X
// server as a window manager closes it. The process must end and leave the
// account and the language written, as a close with nothing up does.
#include <gtest/gtest.h>

#include <QByteArray>

#include <string>

#include "ArvFiles.h"
#include "BatchFleet.h"
#include "ProgramTest.h"
#include "TestProcess.h"
#include "XUserInput.h"

namespace {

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
    const std::string display = qgetenv("DISPLAY").toStdString();
    ASSERT_FALSE(display.empty());
    streamtest::TestProcess child({"env", "-u", "DISPLAY", CAMVANE_CLOSE_CHILD, GetParam().tab, "-display", display},
                                  3);
    ASSERT_TRUE(child.Started());
    std::string line;
    ASSERT_TRUE(child.ReadLine(&line, 240000)) << "the program never reached the finished prompt";
    ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
    ASSERT_TRUE(CloseByWindowManager(std::stoul(line.substr(6))));
    int code = -1;
    ASSERT_TRUE(child.WaitFor(60000, &code)) << "the window was closed but the process did not end";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ArvFileExists(QString::fromLatin1(arv::kAccountFile).section(QLatin1Char('/'), -1)));
    EXPECT_TRUE(ArvFileExists(QString::fromLatin1(arv::kLangFile).section(QLatin1Char('/'), -1)));
}

INSTANTIATE_TEST_SUITE_P(BatchTabs, CloseUnderThePrompt,
                         ::testing::Values(PromptCase{"Ntp", "ntp"}, PromptCase{"VideoStandard", "pn"}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

} // namespace
