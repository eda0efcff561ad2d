#pragma once

#include <QButtonGroup>

#include <vector>

#include "BaseSettingTab.h"
#include "BatchPromptDlg.h"
#include "BatchTabSupport.h"
#include "BatchWorker.h"
#include "ITranslatorWidget.h"
#include "ui_BatchPNForm.h"

class IDevice;

// The batch page's video-standard tab: sets PAL or NTSC on every selected
// camera; each camera that takes it restarts.
class BatchPNForm : public BaseSettingTab, public ITranslatorWidget {
    Q_OBJECT

public:
    // No standard chosen yet: nothing is sent.
    static constexpr int kNoVideoFormat = 0;

    explicit BatchPNForm(QWidget* parent = nullptr);
    ~BatchPNForm() override;

    void Retranslate() override;

signals:
    void SigSingleDeviceHandle(IDevice* device, bool result);

public slots:
    void OnBtnSaveClicked();
    void OnUpdatePromptInfo(IDevice* device, bool result) override;

private slots:
    void OnBatchEnded();

protected:
    void StopWorkers() override;
    // A search is about to delete the cameras: a running batch ends here.
    void UnloadDevice() override;

private:
    void SetVideoFormatWorker(const std::vector<IDevice*>& cameras, int videoFormat, BatchWorker& worker);
    QString ProgressText(const QString& text) const;
    BatchReportTexts ReportTexts() const;

    Ui_BatchPNForm m_ui;
    QButtonGroup m_buttonGroup;
    std::vector<IDevice*> m_failedDevices;
    BatchPromptDlg m_promptDlg;
    int m_videoFormat = kNoVideoFormat;
    bool m_batchRunning = false;
    BatchRun m_run;
    BatchWorker m_worker{this}; // last, so that it is stopped before anything it reports to goes
};
