// A binary that fails or skips in one chosen way (CAMVANE_VERDICT_PROBE), so
// that scripts/ctest_report.py can check ctest's verdict on each way a case
// may not run. Without the variable every case passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Mode()
{
    const char* mode = std::getenv("CAMVANE_VERDICT_PROBE");
    return mode != nullptr ? mode : "";
}

class ProbeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (Mode() == "global-setup-skips") {
            GTEST_SKIP() << "probe: the global set-up skips";
        }
        ASSERT_NE(Mode(), "global-setup-fails") << "probe: the global set-up fails";
    }
};

[[maybe_unused]] auto* const g_probeEnvironment = ::testing::AddGlobalTestEnvironment(new ProbeEnvironment);

TEST(VerdictProbe, SkipsWithAReason)
{
    if (Mode() == "case-skips") {
        GTEST_SKIP() << "probe: skipped on purpose";
    }
}

TEST(VerdictProbe, SkipsWithoutAReason)
{
    if (Mode() == "case-skips") {
        GTEST_SKIP();
    }
}

class VerdictProbeSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_NE(Mode(), "suite-setup-fails") << "probe: the suite's set-up fails"; }
};

TEST_F(VerdictProbeSuite, RunsAfterTheSuiteSetUp) {}

} // namespace
