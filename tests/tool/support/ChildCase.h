#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "TestProcess.h"

// Runs one case of this test binary in a process of its own (a DISABLED_ case,
// which the binary's own run leaves out) and waits for that process to end,
// at most `limitMs`. A close that hangs the program is seen as a process that
// never ends, rather than as a case that hangs the suite.
inline void ExpectChildCaseEnds(const std::string& caseName, int limitMs)
{
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    streamtest::TestProcess child({std::string(self, static_cast<size_t>(length)), "--gtest_filter=" + caseName,
                                   "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.Started());
    int code = -1;
    ASSERT_TRUE(child.WaitFor(limitMs, &code)) << caseName << ": the process did not end";
    EXPECT_EQ(code, 0) << caseName << ": the process failed or died";
}
