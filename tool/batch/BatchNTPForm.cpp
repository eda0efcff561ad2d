/*
 * The batch time-zone and NTP tab. Save checks the form, copies the settings into a Batch and runs
 * SetTimeWorker on the worker's thread. Each camera's result returns through the queued
 * SigSingleDevice to OnUpdatePromptInfo on the GUI thread, which advances the prompt and clears
 * m_batchRunning once ReportBatchResult reports the end. m_batchRunning blocks a second Save and
 * drops late reports, while the worker's end and stop requests go to the shared batch helpers.
 */
#include "BatchNTPForm.h"

#include "AddressText.h"
#include "BatchTabSupport.h"
#include "BatchTimeZones.h"
#include "IDevice.h"
#include "TipDlg.h"

BatchNTPForm::BatchNTPForm(QWidget* parent) : BaseSettingTab(parent), m_promptDlg(*this)
{
    m_ui.setupUi(this);
    m_ui.m_chkdst->setChecked(false);
    m_ui.m_chkNTPDHCP->setChecked(true);
    m_ui.m_editNTPServer->setEnabled(false);
    InitTimeZones();
    connect(m_ui.m_chkNTPDHCP, SIGNAL(clicked()), this, SLOT(OnNTPDHCPClicked()));
    connect(m_ui.m_btnSave, SIGNAL(clicked()), this, SLOT(OnBtnSaveClicked()));
    // Queued because the signal is emitted on the worker thread, so the slot runs on the form's
    // thread.
    connect(this, SIGNAL(SigSingleDevice(IDevice*, bool)), this, SLOT(OnUpdatePromptInfo(IDevice*, bool)),
            Qt::QueuedConnection);
    connect(&m_worker, &BatchWorker::SigRunEnded, this, &BatchNTPForm::OnBatchEnded, Qt::QueuedConnection);
}

// The worker's task captures this, so it is stopped and joined before the form's members go away.
BatchNTPForm::~BatchNTPForm() { m_worker.StopAndJoin(); }

void BatchNTPForm::Retranslate() { m_ui.retranslateUi(this); }

void BatchNTPForm::InitTimeZones()
{
    for (const BatchTimeZone& zone : BatchTimeZones()) {
        // The QMap sorts by display name, and a repeated display name keeps the last rule
        // inserted.
        m_timeZones.insert(QString::fromUtf8(zone.displayName), QString::fromUtf8(zone.rule));
    }
    for (auto it = m_timeZones.cbegin(); it != m_timeZones.cend(); ++it) {
        m_ui.m_cmbTimeZone->addItem(it.key());
    }
}

void BatchNTPForm::OnNTPDHCPClicked() { m_ui.m_editNTPServer->setEnabled(!m_ui.m_chkNTPDHCP->isChecked()); }

bool BatchNTPForm::CheckNTPServer()
{
    m_ntpServer = m_ui.m_editNTPServer->text();
    if (m_ntpServer.isEmpty()) {
        ShowMessageBox(this, tr("Please input NTP server and try again."));
        return false;
    }
    // Every camera of the batch is sent the server as one IPv4 host, so a name
    // or any other text would be a wrong value for all of them.
    if (!IsHostAddressText(m_ntpServer)) {
        ShowMessageBox(this, tr("Please enter the NTP server as an IPv4 address, for example 192.168.1.10."));
        return false;
    }
    return true;
}

void BatchNTPForm::OnBtnSaveClicked()
{
    if (m_batchRunning) {
        return; // the prompt covers the window until the batch has ended
    }
    m_failedDevices.clear();
    if (CheckSelectedDevices() == 0) {
        return;
    }
    // An item text missing from the map gives an empty rule.
    m_timeZone = m_timeZones.value(m_ui.m_cmbTimeZone->currentText());
    m_daylightSaving = m_ui.m_chkdst->isChecked();
    const bool serverFromDhcp = m_ui.m_chkNTPDHCP->isChecked();
    if (!serverFromDhcp && !CheckNTPServer()) {
        return;
    }

    Batch batch;
    // The batch is moved into the task, so the worker uses its own copy and later edits to the
    // form do not reach it.
    batch.cameras = CopySelection();
    batch.timeZone = m_timeZone.toStdString();
    batch.daylightSaving = m_daylightSaving;
    batch.serverFromDhcp = serverFromDhcp;
    // When the server comes from DHCP, m_ntpServer is not refreshed, but SetTimeWorker then sends
    // no server text.
    batch.ntpServer = m_ntpServer.toUtf8().toStdString();
    m_batchRunning = true;
    m_run.Begin(m_worker, batch.cameras);
    m_worker.StartBatch([this, batch = std::move(batch)](BatchWorker& worker) { SetTimeWorker(batch, worker); });

    m_promptDlg.SetText(ProgressText());
    m_promptDlg.ShowPrompt();
}

void BatchNTPForm::SetTimeWorker(const Batch& batch, BatchWorker& worker)
{
    for (IDevice* camera : batch.cameras) {
        // A stop request is checked only between cameras, so a camera already being set finishes
        // first.
        if (worker.StopRequested()) {
            return;
        }
        // The server is not sent to a camera that refused the zone.
        bool done = camera->SetTimeSettings(batch.timeZone, 1, batch.daylightSaving) == DEVICE_OK;
        // A camera that refused the zone is reported as failed without trying SetNTP.
        if (done) {
            const char* server = batch.serverFromDhcp ? nullptr : batch.ntpServer.c_str();
            done = camera->SetNTP(batch.serverFromDhcp, server) == DEVICE_OK;
        }
        // One report per camera handled; cameras skipped after a stop send none.
        emit SigSingleDevice(camera, done);
    }
}

QString BatchNTPForm::ProgressText() const
{
    return tr("%1/%2 camera(s) setting NTP,please wait!").arg(m_progress).arg(m_total);
}

void BatchNTPForm::OnUpdatePromptInfo(IDevice* device, bool result)
{
    // Reports that arrive after the batch has ended or been stopped are ignored.
    if (!m_batchRunning) {
        return;
    }
    m_run.Reported(device);
    if (!result) {
        m_failedDevices.push_back(device);
    }
    // Once the batch is reported finished, Save is accepted again.
    if (ReportBatchResult(m_promptDlg, m_progress, m_total, m_failedDevices, ReportTexts())) {
        m_batchRunning = false;
    }
}

BatchReportTexts BatchNTPForm::ReportTexts() const
{
    return BatchReportTexts{ProgressText(), tr("Set NTP completed!"), tr("Device "), tr(" set failed.")};
}

void BatchNTPForm::OnBatchEnded()
{
    EndBatchRun(m_worker, m_run, m_batchRunning, m_promptDlg, m_failedDevices, ReportTexts());
}

void BatchNTPForm::StopWorkers() { StopBatch(m_worker, this, m_batchRunning, m_promptDlg, &m_run); }

void BatchNTPForm::UnloadDevice() { StopWorkers(); }
