/*
 * Runs the video-standard batch on a BatchWorker. Save maps the checked radio button to a format,
 * copies the selection, registers the run and starts a task that asks each camera in turn. Each
 * result is emitted from that task as SigSingleDeviceHandle and queued back to OnUpdatePromptInfo
 * on this form's thread, which updates the prompt and the failure list. OnBatchEnded settles a
 * stopped run, and StopWorkers and UnloadDevice end a running batch early.
 */
#include "BatchPNForm.h"

#include "BatchTabSupport.h"
#include "IDevice.h"
#include "SettingTabManager.h"

namespace {

// Button ids given to m_buttonGroup, so checkedId maps back to a standard; -1 (nothing checked)
// falls to the default case.
constexpr int kNtscButton = 0;
constexpr int kPalButton = 1;

} // namespace

BatchPNForm::BatchPNForm(QWidget* parent) : BaseSettingTab(parent), m_promptDlg(*this)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_BATCH_PN, this);
    m_ui.setupUi(this);
    m_buttonGroup.setExclusive(true);
    m_buttonGroup.addButton(m_ui.m_radioNTSC, kNtscButton);
    m_buttonGroup.addButton(m_ui.m_radioPal, kPalButton);
    connect(m_ui.m_btnSave, SIGNAL(clicked()), this, SLOT(OnBtnSaveClicked()));
    connect(this, SIGNAL(SigSingleDeviceHandle(IDevice*, bool)), this, SLOT(OnUpdatePromptInfo(IDevice*, bool)),
            Qt::QueuedConnection);
    connect(&m_worker, &BatchWorker::SigRunEnded, this, &BatchPNForm::OnBatchEnded, Qt::QueuedConnection);
}

BatchPNForm::~BatchPNForm() { m_worker.StopAndJoin(); }

void BatchPNForm::Retranslate() { m_ui.retranslateUi(this); }

void BatchPNForm::OnBtnSaveClicked()
{
    if (m_batchRunning) {
        return; // the prompt covers the window until the batch has ended
    }
    m_failedDevices.clear();
    switch (m_buttonGroup.checkedId()) {
    case kNtscButton: m_videoFormat = VIDEO_FORMAT_NTSC; break;
    case kPalButton: m_videoFormat = VIDEO_FORMAT_PAL; break;
    default: break; // the last chosen standard stays
    }
    if (CheckSelectedDevices() < 1) {
        return;
    }

    m_batchRunning = true;
    // The task gets its own copy of the camera list and the format by value, so it never reads the
    // live selection or m_videoFormat. m_run.Begin reads cameras before the capture moves it.
    std::vector<IDevice*> cameras = CopySelection();
    m_run.Begin(m_worker, cameras);
    m_worker.StartBatch([this, cameras = std::move(cameras), format = m_videoFormat](BatchWorker& worker) {
        SetVideoFormatWorker(cameras, format, worker);
    });

    m_promptDlg.SetText(ProgressText(tr("%1/%2 camera(s) setting Video Format,please wait!")));
    m_promptDlg.ShowPrompt();
}

void BatchPNForm::SetVideoFormatWorker(const std::vector<IDevice*>& cameras, int videoFormat, BatchWorker& worker)
{
    for (IDevice* camera : cameras) {
        // Checked between cameras, so a stop lets the camera being asked finish first.
        if (worker.StopRequested()) {
            return;
        }
        // Without a chosen standard a camera is not asked, and counts as failed.
        const bool done = videoFormat != kNoVideoFormat && camera->SetVideoFormat(videoFormat) == DEVICE_OK;
        // Emitted from the worker's thread; the queued connection made in the constructor delivers
        // it on the form's thread.
        emit SigSingleDeviceHandle(camera, done);
    }
}

QString BatchPNForm::ProgressText(const QString& text) const { return text.arg(m_progress).arg(m_total); }

void BatchPNForm::OnUpdatePromptInfo(IDevice* device, bool result)
{
    if (!m_batchRunning) {
        return;
    }
    m_run.Reported(device);
    if (result) {
        emit SigDeviceReboot(device);
    } else {
        m_failedDevices.push_back(device);
    }
    if (ReportBatchResult(m_promptDlg, m_progress, m_total, m_failedDevices, ReportTexts())) {
        m_batchRunning = false;
    }
}

BatchReportTexts BatchPNForm::ReportTexts() const
{
    return BatchReportTexts{ProgressText(tr("%1/%2 camera(s) setting PN,please wait!")),
                            tr("Set Video Format completed!"), tr("Device "), tr(" set failed.")};
}

void BatchPNForm::OnBatchEnded()
{
    // The return value is not needed: this form keeps no per-camera pending set to clear.
    EndBatchRun(m_worker, m_run, m_batchRunning, m_promptDlg, m_failedDevices, ReportTexts());
}

void BatchPNForm::StopWorkers() { StopBatch(m_worker, this, m_batchRunning, m_promptDlg, &m_run); }

void BatchPNForm::UnloadDevice() { StopWorkers(); }
