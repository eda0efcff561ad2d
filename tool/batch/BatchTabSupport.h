#pragma once

#include <QString>

#include <vector>

class BatchPromptDlg;
class BatchWorker;
class IDevice;
class QObject;
class QWidget;

// Pieces the batch tabs share around their batches. GUI thread only.

// The selected cameras in selection order, for a batch to own.
std::vector<IDevice*> CopySelection();

// Stops and joins a tab's batch and drops the results that are still on their
// way to the tab; a batch cut short hides its overlay and is over.
void StopBatch(BatchWorker& worker, QObject* tab, bool& running, QWidget& overlay);

// The texts of one batch's prompt: the line shown after a camera's result,
// the completion line, and the lead and tail around a failed camera's MAC.
struct BatchReportTexts {
    QString progress;
    QString completed;
    QString failedLead;
    QString failedTail;
};

// After one camera's result of a running batch: shows the progress line and
// counts the camera; after the batch's last camera, shows the completion line
// with one line per failed camera. Returns whether the batch has ended.
bool ReportBatchResult(BatchPromptDlg& prompt, int& progress, int total, const std::vector<IDevice*>& failed,
                       const BatchReportTexts& texts);
