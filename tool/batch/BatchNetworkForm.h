#pragma once

#include <list>
#include <set>
#include <string>
#include <vector>

#include "BaseSettingTab.h"
#include "BatchPromptDlg.h"
#include "BatchTabSupport.h"
#include "ITranslatorWidget.h"
#include "NetWorkThread.h"
#include "ui_BatchNetworkForm.h"

class IDevice;

// The batch page's network tab: every selected camera to DHCP, or each to its
// own static address from a typed range with one mask and gateway for all.
// A batch runs from Apply until every camera has reported; meanwhile the
// prompt is up and modal, so nothing else starts on the window.
class BatchNetworkForm : public BaseSettingTab, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit BatchNetworkForm(QWidget* parent = nullptr);
    ~BatchNetworkForm() override;

    void Retranslate() override;

    // A batch has started and not every camera has reported yet.
    bool BatchRunning() const { return m_batchRunning; }

public slots:
    void OnApplyBtnClicked();
    void OnDhcpCheckBoxToggled(bool checked);
    void OnUpdatePromptInfo(IDevice* device, bool result) override;

private slots:
    void OnBatchEnded();

protected:
    void LoadDevice() override;
    void StopWorkers() override;
    void ForgetWorkerDevices() override;

private:
    bool CheckInputs();
    bool CheckAddresses();
    bool BuildIPPool(const std::string& localIp);
    void ShowTip(const QString& text);
    BatchReportTexts ReportTexts() const;

    Ui_BatchNetworkForm m_ui;
    std::string m_mask;
    std::string m_gateway;
    NetWorkThread m_netWorkThread{this};
    BatchPromptDlg m_promptDlg;
    // The first addresses of the range that are free, ascending: as many as
    // there are selected cameras.
    std::list<std::string> m_ipPool;
    std::vector<IDevice*> m_failedDevices;
    // The running batch's cameras that have not reported yet.
    std::set<IDevice*> m_batchDevices;
    bool m_batchRunning = false;
    // The user has typed in an address field: the form is theirs from then on.
    bool m_addressTyped = false;
    BatchRun m_run;
};
