/*
 * Checks that a default ToolTimings carries the program's fixed durations in milliseconds, and
 * that a set passed to SetToolTimings is what CurrentToolTimings then returns.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ToolTimings.h"

namespace {

TEST(ToolTimingsTest, DefaultsAreTheProgramsFigures)
{
    const ToolTimings t;
    using ms = std::chrono::milliseconds;
    const std::vector<std::pair<ms, long>> cases = {
        {t.messageBoxClose, 5000},         {t.busyDotsStep, 500},
        {t.batchPromptLinger, 3000},       {t.threadJoinLimit, 2000},
        {t.rebootWakePause, 3500},         {t.rebootRequestGap, 300},
        {t.upgradeInstallWait, 240000},    {t.upgradeBarDuration, 246000},
        {t.batchNetworkGap, 300},          {t.batchNetworkDeferredWait, 20000},
        {t.batchNetworkSecondPassGap, 30}, {t.batchUpgradeGroupPause, 6000},
        {t.batchUpgradeUploadCheck, 7000}, {t.batchUpgradeInstallWait, 280000},
        {t.batchUpgradeBarBase, 270000},
    };
    // The index added to each failure names which of the fifteen pairs differs, since two bare
    // numbers would not.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].first.count(), cases[i].second) << "entry " << i;
    }
}

TEST(ToolTimingsTest, ReplacedTimingsAreWhatEveryoneReads)
{
    EXPECT_EQ(CurrentToolTimings().messageBoxClose.count(), 5000);
    ToolTimings quick;
    quick.messageBoxClose = std::chrono::milliseconds(20);
    SetToolTimings(quick);
    EXPECT_EQ(CurrentToolTimings().messageBoxClose.count(), 20);
    // Putting back a default-built ToolTimings keeps the 20 ms close time from reaching tests run
    // later in the same process.
    SetToolTimings(ToolTimings());
}

} // namespace
