// The main() of every GoogleTest binary. GoogleTest reports a case that never
// ran (its environment's or its suite's set-up failed) as skipped, with the
// line "[  SKIPPED ]" by which ctest counts a skip, and a skip wins over the
// exit code: such a run passed. Here only a case that skips itself, with a
// reason, is a skip. Any other case that did not run fails the binary, with
// the reason in the log, and its "[  SKIPPED ]" lines are never printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::TestInfo;
using ::testing::TestPartResult;
using ::testing::TestResult;
using ::testing::TestSuite;
using ::testing::UnitTest;

// Read by scripts/ctest_report.py: a skip with its reason, and a case that did
// not run.
constexpr const char* kStatedSkip = "[ STATED-SKIP ]";
constexpr const char* kNotRun = "[  NOT RUN  ]";

// The messages of a result's failed and skipped parts, on one line.
std::string Messages(const TestResult& result)
{
    std::string text;
    for (int i = 0; i < result.total_part_count(); ++i) {
        const TestPartResult& part = result.GetTestPartResult(i);
        if (part.passed()) {
            continue;
        }
        std::string message = part.message();
        if (part.file_name() != nullptr) {
            message = std::string(part.file_name()) + ":" + std::to_string(part.line_number()) + ": " + message;
        }
        for (char& c : message) {
            c = c == '\n' ? ' ' : c;
        }
        text += (text.empty() ? "" : " | ") + message;
    }
    return text.empty() ? "(no message)" : text;
}

bool SetUpFailed(const TestResult& result) { return result.Failed() || result.Skipped(); }

std::string SkipReason(const TestResult& result)
{
    for (int i = 0; i < result.total_part_count(); ++i) {
        if (result.GetTestPartResult(i).skipped()) {
            return result.GetTestPartResult(i).message();
        }
    }
    return {};
}

// GoogleTest's own printer, but for the cases that did not run.
class CaseRunPrinter : public ::testing::TestEventListener {
public:
    explicit CaseRunPrinter(TestEventListener* printer) : m_printer(printer) {}
    bool Failed() const { return m_failed; }

private:
    void OnTestProgramStart(const UnitTest& unit) override { m_printer->OnTestProgramStart(unit); }
    void OnTestIterationStart(const UnitTest& unit, int iteration) override
    {
        m_printer->OnTestIterationStart(unit, iteration);
    }
    void OnEnvironmentsSetUpStart(const UnitTest& unit) override { m_printer->OnEnvironmentsSetUpStart(unit); }
    void OnEnvironmentsSetUpEnd(const UnitTest& unit) override
    {
        m_printer->OnEnvironmentsSetUpEnd(unit);
        if (SetUpFailed(unit.ad_hoc_test_result())) {
            m_setUpFailure = "the global set-up failed: " + Messages(unit.ad_hoc_test_result());
            NotRun("no case of this binary runs: " + m_setUpFailure);
        }
    }
    void OnTestSuiteStart(const TestSuite& suite) override { m_printer->OnTestSuiteStart(suite); }
    void OnTestCaseStart(const TestSuite& suite) override { m_printer->OnTestCaseStart(suite); }
    void OnTestStart(const TestInfo& info) override { m_printer->OnTestStart(info); }
    void OnTestDisabled(const TestInfo& info) override { m_printer->OnTestDisabled(info); }
    void OnTestPartResult(const TestPartResult& part) override { m_printer->OnTestPartResult(part); }
    void OnTestEnd(const TestInfo& info) override
    {
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        const TestResult& result = *info.result();
        if (!result.Skipped()) {
            m_printer->OnTestEnd(info);
            return;
        }
        const TestSuite* suite = UnitTest::GetInstance()->current_test_suite();
        std::string why = m_setUpFailure;
        if (why.empty() && suite != nullptr && SetUpFailed(suite->ad_hoc_test_result())) {
            why = "its suite's set-up failed: " + Messages(suite->ad_hoc_test_result());
        }
        const std::string reason = SkipReason(result);
        if (why.empty() && reason.empty()) {
            why = "it skipped without saying why (GTEST_SKIP() << \"why\")";
        }
        if (why.empty()) {
            m_printer->OnTestEnd(info);
            std::printf("%s %s: %s\n", kStatedSkip, name.c_str(), reason.c_str());
            std::fflush(stdout);
            return;
        }
        m_notRun.push_back(name);
        NotRun(name + " did not run: " + why);
    }
    void OnTestSuiteEnd(const TestSuite& suite) override { m_printer->OnTestSuiteEnd(suite); }
    void OnTestCaseEnd(const TestSuite& suite) override { m_printer->OnTestCaseEnd(suite); }
    void OnEnvironmentsTearDownStart(const UnitTest& unit) override { m_printer->OnEnvironmentsTearDownStart(unit); }
    void OnEnvironmentsTearDownEnd(const UnitTest& unit) override { m_printer->OnEnvironmentsTearDownEnd(unit); }
    void OnTestIterationEnd(const UnitTest& unit, int iteration) override
    {
        if (unit.test_to_run_count() == 0 && m_setUpFailure.empty()) {
            NotRun("no case matched: nothing ran");
        }
        if (m_notRun.empty()) {
            // Its summary names the skipped cases: only stated skips are left.
            m_printer->OnTestIterationEnd(unit, iteration);
            return;
        }
        std::printf("[==========] %d of %d cases did not run:\n", static_cast<int>(m_notRun.size()),
                    unit.test_to_run_count());
        for (const std::string& name : m_notRun) {
            std::printf("%s %s\n", kNotRun, name.c_str());
        }
        std::fflush(stdout);
    }
    void OnTestProgramEnd(const UnitTest& unit) override { m_printer->OnTestProgramEnd(unit); }

    void NotRun(const std::string& why)
    {
        m_failed = true;
        std::printf("%s %s\n", kNotRun, why.c_str());
        std::fflush(stdout);
    }

    std::unique_ptr<TestEventListener> m_printer;
    std::string m_setUpFailure;
    std::vector<std::string> m_notRun;
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::TestEventListeners& listeners = UnitTest::GetInstance()->listeners();
    // Owned by GoogleTest from here on; it outlives RUN_ALL_TESTS.
    auto* printer = new CaseRunPrinter(listeners.Release(listeners.default_result_printer()));
    listeners.Append(printer);
    const int code = RUN_ALL_TESTS();
    return code != 0 || printer->Failed() ? 1 : 0;
}
