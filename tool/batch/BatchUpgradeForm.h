#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BaseSettingTab.h"
#include "BatchTabSupport.h"
#include "BatchWorker.h"
#include "ITranslatorWidget.h"
#include "ui_BatchUpgradeForm.h"

class IDevice;
class UpgradeStopNotice;
class UpgradeWaittingForm;
struct ToolTimings;

// The batch page's firmware tab: uploads one file to every selected camera,
// five uploads at a time, waits for the cameras to install it and restart,
// and then compares each camera's firmware version with the one it had.
class BatchUpgradeForm : public BaseSettingTab, public ITranslatorWidget {
    Q_OBJECT

public:
    static constexpr int kUploadGroup = 5; // uploads started together
    static constexpr const char* kDriverName = "UpgradeDriver";

    explicit BatchUpgradeForm(QWidget* parent = nullptr);
    ~BatchUpgradeForm() override;

    // How long the overlay's bar takes to fill for a batch of `cameras`.
    static int BarDuration(int cameras, const ToolTimings& timings);

    void Retranslate() override;

signals:
    void SigUpgradeFinished(int nSuccessNum, int nFailedNum, int nSameVersion);
    // The version check reached the camera; it will restart.
    void SigCameraChecked(IDevice* device);

public slots:
    void OnSelFileBtnClicked();
    void OnUpgradeBtnClicked();
    void OnUpgradeFinished(int nSuccessNum, int nFailedNum, int nSameVersion);

private slots:
    void OnCameraChecked(IDevice* device);
    void OnBatchEnded();

protected:
    void StopWorkers() override;
    // A search is about to delete the cameras: a running batch ends here.
    void UnloadDevice() override;

private:
    // Everything one batch works on, taken on the GUI thread at Upgrade.
    struct Batch {
        std::vector<IDevice*> cameras;
        std::wstring path;
        std::map<IDevice*, std::string> versions;
        std::chrono::milliseconds groupPause;
        std::chrono::milliseconds uploadCheck;
        std::chrono::milliseconds installWait;
    };

    void UpgradeDriver(const Batch& batch, BatchWorker& worker);
    void UpgradeWorker(IDevice* camera, const std::wstring& path, const BatchWorker& worker);
    // False when the batch was stopped before it had checked every camera.
    bool CheckUpgradeResults(const Batch& batch, BatchWorker& worker, int& success, int& failed, int& same);

    Ui_BatchUpgradeForm m_ui;
    UpgradeWaittingForm* m_waitForm;
    UpgradeStopNotice* m_stopNotice; // the overlay's; the upload threads post to it
    int m_deviceCount = 0;
    int m_failedUploads = 0; // written by the upload threads, under m_mutex
    std::mutex m_mutex;
    std::set<IDevice*> m_refusedUploads; // the cameras counted in m_failedUploads, under m_mutex
    std::map<IDevice*, std::string> m_versions;
    bool m_batchRunning = false;
    BatchRun m_run;             // the batch in flight, until its driver has returned
    BatchWorker m_worker{this}; // last, so that it is stopped before anything it reports to goes
};
