#include "SetUpgradeForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMetaObject>

#include "FirmwareFileCheck.h"
#include "IDevice.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "ToolTimings.h"
#include "UpgradeStopNotice.h"
#include "UpgradeWaittingForm.h"
#include "WorkInFlight.h"

SetUpgradeForm::SetUpgradeForm(QWidget* parent)
    : BaseSettingTab(parent),
      m_worker([this](const QString& verdict) { emit SigUpgradeFinished(verdict); }, [this] { emit SigUpgradeEnded(); },
               [this](bool began) { m_stopNotice->PostImageSending(began); })
{
    setupUi(this);
    m_formReady = true;
    connect(m_pushButtonUpgrade, &QPushButton::clicked, this, &SetUpgradeForm::OnUpgradeBtnClicked);
    connect(m_pushButtonSelFile, &QPushButton::clicked, this, &SetUpgradeForm::OnSelFileBtnClicked);
    connect(this, &SetUpgradeForm::SigUpgradeFinished, this, &SetUpgradeForm::OnUpgradeFinished, Qt::QueuedConnection);
    connect(this, &SetUpgradeForm::SigUpgradeEnded, this, &SetUpgradeForm::OnUpgradeEnded, Qt::QueuedConnection);
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_UPGRADE, this);
    m_waitForm = new UpgradeWaittingForm(this);
    m_stopNotice = new UpgradeStopNotice(*m_waitForm);
}

SetUpgradeForm::~SetUpgradeForm()
{
    // The worker emits this tab's signal: it ends before the tab does.
    m_worker.StopAndWait();
    EndWork();
    delete m_waitForm;
}

void SetUpgradeForm::Retranslate()
{
    if (m_formReady) {
        retranslateUi(this);
    }
}

void SetUpgradeForm::LoadDevice()
{
    // Without a camera the label is emptied: it showed the last one's version.
    m_labelCurrentVersion->setText(m_device == nullptr ? QString()
                                                       : QString::fromStdString(m_device->GetFirmwareVersion()));
}

void SetUpgradeForm::UnloadDevice() { AbandonUpgrade(false); }

void SetUpgradeForm::StopWorkers()
{
    AbandonUpgrade(true);
    EndWork();
}

void SetUpgradeForm::AbandonUpgrade(bool join)
{
    // The worker ends at once in the camera's requested delay, the wait for
    // its answer or the install wait; while the image goes out it ends once
    // the camera has taken it (or the upload has failed).
    // Only the window's last clean-up joins it: otherwise its end comes by
    // SigUpgradeEnded, and searches and closes wait for it meanwhile.
    if (join) {
        m_worker.StopAndWait();
    } else {
        m_worker.Stop();
    }
    // A verdict posted just before the stop is not for the camera shown next.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    const bool ending = !join && m_workId != 0 && !m_worker.RunEnded();
    if (!join && m_workId != 0) {
        // ... but the notice that the run has ended is still wanted.
        QMetaObject::invokeMethod(this, &SetUpgradeForm::CheckWorkerEnded, Qt::QueuedConnection);
    }
    if (m_awaitingVerdict) {
        m_awaitingVerdict = false;
        m_waitForm->SetText(tr("The camera was deselected, the result of its upgrade is not shown."));
        // A file still being sent keeps the overlay up (and unclosable) until the transfer ends.
        if (ending) {
            m_finishWhenEnded = true;
        } else {
            m_waitForm->Finish();
        }
    }
}

void SetUpgradeForm::OnSelFileBtnClicked()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setObjectName(QStringLiteral("m_upgradeFileDialog"));
    dialog.setWindowTitle(tr("Open Upgrade File"));
    dialog.setDirectory(QStringLiteral("."));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog looks the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_lineEditFileName->setText(dialog.selectedFiles().first());
    }
}

void SetUpgradeForm::OnUpgradeBtnClicked()
{
    // One upgrade at a time: the overlay covers the window meanwhile, and an
    // abandoned upload still ending keeps the next one waiting.
    if (m_awaitingVerdict || m_workId != 0) {
        return;
    }
    const QString fileName = m_lineEditFileName->text();
    if (fileName.trimmed().isEmpty()) {
        ShowMessageBox(this, tr("Please select upgrade file!"));
        return;
    }
    if (const QString problem = FirmwareFileProblem(fileName); !problem.isEmpty()) {
        ShowMessageBox(this, problem);
        return;
    }
    if (m_device == nullptr) {
        ShowMessageBox(this, tr("Please select a device!"));
        return;
    }
    if (!m_device->IsLoggedIn()) {
        ShowMessageBox(this, tr("Device is not connected, please enter username and password and connected!"));
        return;
    }
    m_waitForm->setGeometry(window()->geometry());
    m_waitForm->SetText(tr("Upgrading..."));
    m_waitForm->Start(static_cast<int>(CurrentToolTimings().upgradeBarDuration.count()));
    m_waitForm->show();
    m_awaitingVerdict = true;
    m_workId = WorkInFlight::Instance().Begin(m_stopNotice->Begin([this] { m_worker.Stop(); }));
    m_worker.Begin(m_device, fileName);
}

void SetUpgradeForm::OnUpgradeEnded() { CheckWorkerEnded(); }

void SetUpgradeForm::CheckWorkerEnded()
{
    if (m_workId == 0 || !m_worker.RunEnded()) {
        return; // SigUpgradeEnded is still to come
    }
    m_worker.JoinWithoutLimit(); // its run has returned
    if (m_finishWhenEnded) {
        m_finishWhenEnded = false;
        m_waitForm->Finish();
    }
    EndWork();
}

void SetUpgradeForm::EndWork() { WorkInFlight::Instance().EndHeld(m_workId); }

void SetUpgradeForm::OnUpgradeFinished(QString strText)
{
    // Only the verdict on the camera this tab still holds is shown.
    if (!m_awaitingVerdict || m_device == nullptr || m_device != m_worker.Device()) {
        return;
    }
    m_awaitingVerdict = false;
    m_waitForm->SetText(strText);
    m_waitForm->Finish();
    LoadDevice();
}
