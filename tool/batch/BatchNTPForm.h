#pragma once

#include <QMap>
#include <QString>

#include <string>
#include <vector>

#include "BaseSettingTab.h"
#include "BatchPromptDlg.h"
#include "BatchTabSupport.h"
#include "BatchWorker.h"
#include "ITranslatorWidget.h"
#include "ui_BatchNTPForm.h"

class IDevice;

// The batch page's time tab: sets the time zone (with or without daylight
// saving), switches the clock to NTP and sets the NTP server, from DHCP or
// typed, on every selected camera. No camera restarts for it.
class BatchNTPForm : public BaseSettingTab, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit BatchNTPForm(QWidget* parent = nullptr);
    ~BatchNTPForm() override;

    void Retranslate() override;

signals:
    void SigSingleDevice(IDevice* device, bool result);

public slots:
    void OnBtnSaveClicked();
    void OnNTPDHCPClicked();
    void OnUpdatePromptInfo(IDevice* device, bool result) override;

private slots:
    void OnBatchEnded();

protected:
    void StopWorkers() override;
    // A search is about to delete the cameras: a running batch ends here.
    void UnloadDevice() override;

private:
    // Everything one batch works on, taken on the GUI thread at Apply.
    struct Batch {
        std::vector<IDevice*> cameras;
        std::string timeZone;
        bool daylightSaving = false;
        bool serverFromDhcp = true;
        std::string ntpServer;
    };

    void InitTimeZones();
    bool CheckNTPServer();
    void SetTimeWorker(const Batch& batch, BatchWorker& worker);
    QString ProgressText() const;
    BatchReportTexts ReportTexts() const;

    Ui_BatchNTPForm m_ui;
    QMap<QString, QString> m_timeZones;
    BatchPromptDlg m_promptDlg;
    std::vector<IDevice*> m_failedDevices;
    QString m_timeZone;
    QString m_ntpServer;
    bool m_daylightSaving = false;
    bool m_batchRunning = false;
    BatchRun m_run;
    BatchWorker m_worker{this}; // last, so that it is stopped before anything it reports to goes
};
