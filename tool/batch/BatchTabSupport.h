#pragma once

#include <QString>

#include <functional>
#include <vector>

class BatchPromptDlg;
class BatchWorker;
class IDevice;
class QObject;
class QWidget;

// Pieces the batch tabs share around their batches. GUI thread only.

// The selected cameras in selection order, for a batch to own.
std::vector<IDevice*> CopySelection();

// A running batch as work in flight: a Refresh or a close asks it to stop and
// waits, off the GUI thread, until its worker's run has returned. It keeps
// the cameras that have not reported yet, for the prompt of a batch cut short.
class BatchRun {
public:
    BatchRun() = default;
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;
    ~BatchRun();

    // The batch of `cameras` has started on `worker`. A stop asks the worker
    // to end, then calls `alsoOnStop` (the tab's own side of a stop), if given.
    void Begin(BatchWorker& worker, const std::vector<IDevice*>& cameras, std::function<void()> alsoOnStop = {});
    // One camera's result came in; false when it is none of the batch's
    // cameras still to report.
    bool Reported(IDevice* camera);
    // The worker's run has returned (or has been joined): no longer in flight.
    void End();
    bool InFlight() const { return m_workId != 0; }
    // A Refresh or a close asked the batch to stop.
    bool StopAsked() const { return m_stopAsked; }
    // The batch's cameras that have not reported, in batch order.
    const std::vector<IDevice*>& Unreached() const { return m_pending; }
    // The cameras whose results came in after the stop was asked: their
    // change was under way when it came, and was carried to its end.
    const std::vector<IDevice*>& ReportedAfterStop() const { return m_reportedAfterStop; }

private:
    int m_workId = 0;
    bool m_stopAsked = false;
    std::vector<IDevice*> m_pending;
    std::vector<IDevice*> m_reportedAfterStop;
};

// Stops and joins a tab's batch and drops the results that are still on their
// way to the tab; a batch cut short hides its overlay and is over.
void StopBatch(BatchWorker& worker, QObject* tab, bool& running, QWidget& overlay, BatchRun* run = nullptr);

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

// The worker of a batch that was asked to stop has returned before every
// camera reported: the prompt says the batch was stopped, with a line per
// failed camera, one per camera whose change the stop found under way and
// that was changed all the same, and one per camera it did not reach, and
// ends. The same goes to the standard error, for a close takes the prompt
// with the window.
void ReportStoppedBatch(BatchPromptDlg& prompt, const std::vector<IDevice*>& failed,
                        const std::vector<IDevice*>& changedAfterStop, const std::vector<IDevice*>& unreached,
                        const BatchReportTexts& texts);

// The tab's worker says a run has ended. For the notice of an earlier batch
// than the one running now, nothing. Otherwise the worker is joined (its run
// has returned), a batch that a Refresh or a close stopped while it was
// running is reported by `reportStopped` (if given), and the batch is no
// longer in flight. Returns whether the batch was reported as stopped.
bool EndBatchRun(BatchWorker& worker, BatchRun& run, bool running, const std::function<void()>& reportStopped);
// The same for a tab with a prompt: a stopped batch is over, and the prompt
// reports it as ReportStoppedBatch says.
bool EndBatchRun(BatchWorker& worker, BatchRun& run, bool& running, BatchPromptDlg& prompt,
                 const std::vector<IDevice*>& failed, const BatchReportTexts& texts);
