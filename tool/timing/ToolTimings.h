#pragma once

#include <chrono>

// Every wait of the program in one value. The defaults are the program's
// figures; only tests replace them (SetToolTimings), before any window or
// worker that reads them exists. There is no option or variable for them.
struct ToolTimings {
    using ms = std::chrono::milliseconds;

    // Shared windows
    ms messageBoxClose{5000};   // TipDlg closes itself
    ms busyDotsStep{500};       // SearchingDlg moves its dots
    ms batchPromptLinger{3000}; // BatchPromptDlg stays after its batch has ended

    // Worker threads
    ms threadJoinLimit{2000}; // BaseThread::Join gives up
    ms rebootWakePause{3500}; // reboot watcher, after waking on an empty queue
    ms rebootRequestGap{300}; // reboot watcher, between two camera requests

    // Single-device upgrade
    ms upgradeInstallWait{240000}; // after the upload, before the version request
    ms upgradeBarDuration{246000}; // the overlay's progress bar

    // Batch network
    ms batchNetworkGap{300};            // between two cameras of the first pass
    ms batchNetworkDeferredWait{20000}; // before the second pass
    ms batchNetworkSecondPassGap{30};   // between two cameras of the second pass

    // Batch upgrade
    ms batchUpgradeGroupPause{6000};    // after every fifth started upload; also the bar's time per group
    ms batchUpgradeUploadCheck{7000};   // after the last start, before the upload failures are counted
    ms batchUpgradeInstallWait{280000}; // before the version requests
    ms batchUpgradeBarBase{270000};     // the bar's time besides the groups
};

const ToolTimings& CurrentToolTimings();
void SetToolTimings(const ToolTimings& timings);
