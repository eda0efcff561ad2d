/*
 * Shared batch plumbing for the tabs. CopySelection snapshots the selection. BatchRun registers a
 * running batch with WorkInFlight so an outside stop can reach its worker, and tracks which
 * cameras have not reported and which reported after the stop. ReportBatchResult advances the
 * progress and writes the final text, and StopBatch ends a batch at once from the tab's side.
 * EndBatchRun handles the worker's end notice and reports a stopped batch with its failed,
 * changed-after-stop and unreached cameras.
 */
#include "BatchTabSupport.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <iostream>
#include <list>
#include <utility>

#include "BatchPromptDlg.h"
#include "BatchWorker.h"
#include "DeviceSelection.h"
#include "IDevice.h"
#include "WorkInFlight.h"

std::vector<IDevice*> CopySelection()
{
    const std::list<IDevice*> selected = DeviceSelection::GetInstance()->Devices();
    return std::vector<IDevice*>(selected.begin(), selected.end());
}

BatchRun::~BatchRun() { End(); }

void BatchRun::Begin(BatchWorker& worker, const std::vector<IDevice*>& cameras, std::function<void()> alsoOnStop)
{
    // Releases any earlier registration before a new one is made.
    End();
    m_stopAsked = false;
    m_pending = cameras;
    m_reportedAfterStop.clear();
    // The callback holds this and worker by reference, so the registration must end before either
    // is destroyed; End in the destructor releases it. It marks the stop first, so every later
    // report counts as after the stop.
    m_workId = WorkInFlight::Instance().Begin([this, &worker, alsoOnStop = std::move(alsoOnStop)] {
        m_stopAsked = true;
        worker.Stop();
        if (alsoOnStop) {
            alsoOnStop();
        }
    });
}

bool BatchRun::Reported(IDevice* camera)
{
    // A camera not pending, whether unknown or already reported, returns false; a duplicate report
    // counts once.
    const auto found = std::find(m_pending.begin(), m_pending.end(), camera);
    if (found == m_pending.end()) {
        return false;
    }
    m_pending.erase(found);
    if (m_stopAsked) {
        m_reportedAfterStop.push_back(camera);
    }
    return true;
}

void BatchRun::End() { WorkInFlight::Instance().EndHeld(m_workId); }

void StopBatch(BatchWorker& worker, QObject* tab, bool& running, QWidget& overlay, BatchRun* run)
{
    worker.StopAndJoin();
    // Drops every queued slot call to the tab, the worker's reports and its end notice among them.
    QCoreApplication::removePostedEvents(tab, QEvent::MetaCall);
    if (run != nullptr) {
        run->End(); // its end notice may have been among the events dropped
    }
    if (running) {
        running = false;
        overlay.hide();
    }
}

bool ReportBatchResult(BatchPromptDlg& prompt, int& progress, int total, const std::vector<IDevice*>& failed,
                       const BatchReportTexts& texts)
{
    prompt.SetText(texts.progress);
    ++progress;
    // Example: with total 3, the batch completes on the report that makes progress 4.
    if (progress != total + 1) {
        return false;
    }
    prompt.SetText(texts.completed);
    prompt.Finish();
    for (IDevice* camera : failed) {
        // Failed cameras follow the completion line, one line each by MAC.
        prompt.AppendText(texts.failedLead + QString::fromStdString(camera->GetMAC()) + texts.failedTail);
    }
    return true;
}

void ReportStoppedBatch(BatchPromptDlg& prompt, const std::vector<IDevice*>& failed,
                        const std::vector<IDevice*>& changedAfterStop, const std::vector<IDevice*>& unreached,
                        const BatchReportTexts& texts)
{
    const QString stopped = QCoreApplication::translate("BatchPromptDlg", "The batch was stopped.");
    prompt.SetText(stopped);
    prompt.Finish();
    // The same stop report also goes to stderr as a single line.
    std::cerr << "camvane: " << stopped.toStdString();
    const auto say = [&](const std::vector<IDevice*>& cameras, const QString& tail) {
        for (IDevice* camera : cameras) {
            const QString line = texts.failedLead + QString::fromStdString(camera->GetMAC()) + tail;
            prompt.AppendText(line);
            std::cerr << ' ' << line.toStdString();
        }
    };
    say(failed, texts.failedTail);
    say(changedAfterStop, QCoreApplication::translate("BatchPromptDlg", ": changed before the stop"));
    say(unreached, QCoreApplication::translate("BatchPromptDlg", " was not reached."));
    std::cerr << std::endl;
}

bool EndBatchRun(BatchWorker& worker, BatchRun& run, bool running, const std::function<void()>& reportStopped)
{
    // Nothing is done until the worker's run has returned.
    if (!worker.RunEnded()) {
        return false;
    }
    worker.JoinWithoutLimit(); // its run has returned
    // Only a batch the tab still counts as running, with a stop asked, is reported. One ended
    // through StopBatch has running cleared and is not reported again.
    const bool stopped = running && run.StopAsked();
    if (stopped && reportStopped) {
        reportStopped();
    }
    // The run is unregistered whether or not it was stopped.
    run.End();
    return stopped;
}

bool EndBatchRun(BatchWorker& worker, BatchRun& run, bool& running, BatchPromptDlg& prompt,
                 const std::vector<IDevice*>& failed, const BatchReportTexts& texts)
{
    return EndBatchRun(worker, run, running, [&] {
        running = false;
        // A camera the stop found under way was changed unless it failed.
        std::vector<IDevice*> changed;
        // Example: if A and B reported after the stop and B is in failed, only A is listed as
        // changed.
        for (IDevice* camera : run.ReportedAfterStop()) {
            if (std::find(failed.begin(), failed.end(), camera) == failed.end()) {
                changed.push_back(camera);
            }
        }
        ReportStoppedBatch(prompt, failed, changed, run.Unreached(), texts);
    });
}
