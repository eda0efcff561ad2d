/*
 * Runs one firmware upgrade over the selected cameras. The Upgrade button checks the file and the
 * cameras on the GUI thread, records each camera's version, shows the overlay and hands a copied
 * Batch to m_worker. On the worker's thread UpgradeDriver starts one upload thread per camera,
 * pausing after each group of kUploadGroup, waits, and then CheckUpgradeResults reads every
 * camera's version again. Results return through queued signals whose slots act only while
 * m_batchRunning is set. A search or a close stops the batch through StopBatch and m_run, and
 * SigRunEnded lets EndBatchRun join the worker and end the run.
 */
#include "BatchUpgradeForm.h"

#include <QFileDialog>

#include "BatchTabSupport.h"
#include "FirmwareFileCheck.h"
#include "IDevice.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "ToolTimings.h"
#include "UpgradeStopNotice.h"
#include "UpgradeWaittingForm.h"

BatchUpgradeForm::BatchUpgradeForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_BATCH_UPGRADE, this);
    m_ui.setupUi(this);
    m_waitForm = new UpgradeWaittingForm(this);
    // The notice works on the overlay it is given; the upload threads post to it while images go
    // out.
    m_stopNotice = new UpgradeStopNotice(*m_waitForm);
    connect(m_ui.m_pushButtonUpgrade, SIGNAL(clicked()), this, SLOT(OnUpgradeBtnClicked()));
    connect(m_ui.m_pushButtonSelFile, SIGNAL(clicked()), this, SLOT(OnSelFileBtnClicked()));
    // Queued, because these signals are emitted on the worker's thread and their slots touch
    // widgets.
    connect(this, SIGNAL(SigUpgradeFinished(int, int, int)), this, SLOT(OnUpgradeFinished(int, int, int)),
            Qt::QueuedConnection);
    connect(this, SIGNAL(SigCameraChecked(IDevice*)), this, SLOT(OnCameraChecked(IDevice*)), Qt::QueuedConnection);
    connect(&m_worker, &BatchWorker::SigRunEnded, this, &BatchUpgradeForm::OnBatchEnded, Qt::QueuedConnection);
}

BatchUpgradeForm::~BatchUpgradeForm()
{
    // The worker is joined first, so no driver or upload thread still reads the members deleted
    // below.
    m_worker.StopAndJoin();
    m_run.End();
    delete m_waitForm;
    m_waitForm = nullptr;
}

int BatchUpgradeForm::BarDuration(int cameras, const ToolTimings& timings)
{
    // Integer division counts only full groups: 12 cameras give 12 / 5 = 2 group pauses plus the
    // base, and 4 cameras give the base alone.
    return static_cast<int>((cameras / kUploadGroup) * timings.batchUpgradeGroupPause.count() +
                            timings.batchUpgradeBarBase.count());
}

void BatchUpgradeForm::Retranslate() { m_ui.retranslateUi(this); }

void BatchUpgradeForm::OnSelFileBtnClicked()
{
    QFileDialog dialog(this, tr("Open Target File"), QStringLiteral("."));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_ui.m_lineEditFileName->setText(dialog.selectedFiles().first());
    }
}

void BatchUpgradeForm::OnUpgradeBtnClicked()
{
    // A batch is running or its driver has not returned yet; a second one is not started.
    if (m_batchRunning || m_run.InFlight()) {
        return; // the overlay covers the window until the summary
    }
    // Cleared before any check, so a rejected click leaves no versions from an earlier batch.
    m_versions.clear();
    const QString path = m_ui.m_lineEditFileName->text();
    if (path.trimmed().isEmpty()) {
        ShowMessageBox(this, tr("Please select target file!"));
        return;
    }
    // An empty problem text means the file passed the check.
    if (const QString problem = FirmwareFileProblem(path); !problem.isEmpty()) {
        ShowMessageBox(this, problem);
        return;
    }
    std::vector<IDevice*> cameras = CopySelection();
    if (cameras.empty()) {
        ShowMessageBox(this, tr("Please select device!"));
        return;
    }
    // One camera that is not logged in rejects the whole batch; the versions read so far are
    // cleared by the next click.
    for (IDevice* camera : cameras) {
        if (!camera->IsLoggedIn()) {
            ShowMessageBox(this, tr("Not all devices are connected, please check!"));
            return;
        }
        m_versions[camera] = camera->GetFirmwareVersion();
    }

    const ToolTimings& timings = CurrentToolTimings();
    m_deviceCount = static_cast<int>(cameras.size());
    m_waitForm->setGeometry(window()->geometry());
    m_waitForm->SetText(QString::number(m_deviceCount) + tr(" camera(s) upgrading..."));
    m_waitForm->Start(BarDuration(m_deviceCount, timings));
    m_waitForm->show();

    Batch batch;
    batch.cameras = std::move(cameras);
    batch.path = path.toStdWString(); // untrimmed: leading blanks are part of the name
    // Copied into the batch, so the worker thread never reads m_versions.
    batch.versions = m_versions;
    batch.groupPause = timings.batchUpgradeGroupPause;
    batch.uploadCheck = timings.batchUpgradeUploadCheck;
    batch.installWait = timings.batchUpgradeInstallWait;
    // Set before the worker starts, so the first queued results it posts are not dropped by the
    // slots.
    m_batchRunning = true;
    // A close asks the batch to stop and waits, off the GUI thread, for its
    // end; the overlay then tells whether an image is still going out.
    m_run.Begin(m_worker, batch.cameras, m_stopNotice->Begin([] {}));
    // The batch is moved into the lambda; the driver runs on the worker's thread and owns that
    // copy.
    m_worker.StartBatch([this, batch = std::move(batch)](BatchWorker& worker) { UpgradeDriver(batch, worker); });
}

void BatchUpgradeForm::UpgradeDriver(const Batch& batch, BatchWorker& worker)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reset per batch, under the lock the upload threads use.
        m_failedUploads = 0;
        m_refusedUploads.clear();
    }
    std::vector<std::thread> uploads;
    bool stopped = false;
    // With k counted from 1, the pause falls after the 5th, 10th, ... upload: 7 cameras pause once
    // after the 5th and start the 6th and 7th at once. A stop during a pause ends the loop, and no
    // further upload starts.
    for (size_t k = 1; k <= batch.cameras.size() && !stopped; ++k) {
        IDevice* camera = batch.cameras[k - 1];
        uploads.emplace_back([this, camera, &batch, &worker] { UpgradeWorker(camera, batch.path, worker); });
        if (k % kUploadGroup == 0) {
            stopped = worker.Wait(batch.groupPause, kDriverName);
        }
    }
    // A batch already stopped skips the upload wait.
    stopped = stopped || worker.Wait(batch.uploadCheck, kDriverName);

    int success = 0;
    int failed = 0;
    int same = 0;
    if (!stopped) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            failed = m_failedUploads;
        }
        // If every upload was refused, the version check is skipped and the summary reports all of
        // them failed; otherwise the count restarts at 0, because the check counts refused cameras
        // again.
        if (failed != static_cast<int>(batch.cameras.size())) {
            failed = 0;
            stopped = !CheckUpgradeResults(batch, worker, success, failed, same);
        }
    }
    // No upload outlives its batch: the summary waits for the last one.
    for (std::thread& upload : uploads) {
        // Joined even after a stop: the uploads see the stop through StopRequested and end on
        // their own.
        upload.join();
    }
    // A stopped batch posts no summary; OnBatchEnded ends it instead.
    if (!stopped) {
        emit SigUpgradeFinished(success, failed, same);
    }
}

void BatchUpgradeForm::UpgradeWorker(IDevice* camera, const std::wstring& path, const BatchWorker& worker)
{
    // A stop during the camera's requested delay ends it at once: nothing is
    // sent; one once the camera holds the image ends the wait for its answer.
    const int result = camera->UpgradeFirmwareUnlessStopped(
        path, [&worker] { return worker.StopRequested(); },
        [this](bool going) { m_stopNotice->PostImageSending(going); });
    // Only these two errors count as a refused upload; any other failure shows later as an empty
    // version.
    if (result == DEVICE_ERR_UPLOAD_URI || result == DEVICE_ERR_UPLOAD_FILE) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_failedUploads;
        m_refusedUploads.insert(camera);
    }
}

bool BatchUpgradeForm::CheckUpgradeResults(const Batch& batch, BatchWorker& worker, int& success, int& failed,
                                           int& same)
{
    // Wait returns true when the batch was asked to stop.
    if (worker.Wait(batch.installWait, kDriverName)) {
        return false;
    }
    for (IDevice* camera : batch.cameras) {
        // Checked before each camera, so a stop ends the check between cameras.
        if (worker.StopRequested()) {
            return false;
        }
        bool refused = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            refused = m_refusedUploads.count(camera) != 0;
        }
        if (refused) {
            // It never took the file, so it neither restarts nor has news.
            ++failed;
            continue;
        }
        // Example: 3 cameras, one refused, one back with its old version: success 2, failed 1,
        // same 1.
        const std::string version = camera->RefreshFirmwareVersion();
        if (version.empty()) {
            ++failed;
        } else {
            ++success;
            const auto before = batch.versions.find(camera);
            // A camera with no recorded version is never counted as unchanged.
            if (before != batch.versions.end() && before->second == version) {
                ++same;
            }
        }
        // Emitted for every camera that was not refused, including those whose version came back
        // empty.
        emit SigCameraChecked(camera);
    }
    return true;
}

void BatchUpgradeForm::OnCameraChecked(IDevice* device)
{
    // Notices that arrive after the batch stopped are dropped.
    if (m_batchRunning) {
        emit SigDeviceReboot(device);
    }
}

void BatchUpgradeForm::OnUpgradeFinished(int nSuccessNum, int nFailedNum, int nSameVersion)
{
    // A summary that arrives after a stop is ignored.
    if (m_waitForm == nullptr || !m_batchRunning) {
        return;
    }
    m_batchRunning = false;
    QString summary;
    // No success means every camera failed, whatever the counts of the others are.
    if (nSuccessNum == 0) {
        summary = tr("All camera(s) upgrade failed.");
    } else if (nFailedNum == 0) {
        summary = tr("All camera(s) upgrade success.\n");
        if (nSameVersion > 0) {
            summary += QString::number(nSameVersion) + tr(" camera(s) 's version are not changed!");
        }
    } else {
        summary = QString::number(nSuccessNum) + tr(" camera(s) upgrade success,\n") + QString::number(nSameVersion) +
                  tr(" camera(s) 's version are not changed!\n") + QString::number(nFailedNum) +
                  tr(" camera(s) upgrade failed.");
    }
    m_waitForm->SetText(summary);
    m_waitForm->Finish();
}

// Passing m_run records that this stop was asked, so EndBatchRun can tell a stopped batch from a
// finished one.
void BatchUpgradeForm::StopWorkers() { StopBatch(m_worker, this, m_batchRunning, *m_waitForm, &m_run); }

// A stopped batch shows nothing more: its overlay stays until the search or
// the close that stopped it takes it away.
void BatchUpgradeForm::OnBatchEnded() { EndBatchRun(m_worker, m_run, m_batchRunning, {}); }

// The batch is stopped and joined before the search deletes the cameras it works on.
void BatchUpgradeForm::UnloadDevice() { StopWorkers(); }
