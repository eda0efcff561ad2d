#include "BatchTabSupport.h"

#include <QCoreApplication>
#include <QWidget>

#include <list>

#include "BatchPromptDlg.h"
#include "BatchWorker.h"
#include "DeviceSelection.h"
#include "IDevice.h"

std::vector<IDevice*> CopySelection()
{
    const std::list<IDevice*> selected = DeviceSelection::GetInstance()->Devices();
    return std::vector<IDevice*>(selected.begin(), selected.end());
}

void StopBatch(BatchWorker& worker, QObject* tab, bool& running, QWidget& overlay)
{
    worker.StopAndJoin();
    QCoreApplication::removePostedEvents(tab, QEvent::MetaCall);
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
    if (progress != total + 1) {
        return false;
    }
    prompt.SetText(texts.completed);
    prompt.Finish();
    for (IDevice* camera : failed) {
        prompt.AppendText(texts.failedLead + QString::fromStdString(camera->GetMAC()) + texts.failedTail);
    }
    return true;
}
