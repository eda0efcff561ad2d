#pragma once

#include <QString>

#include "BaseSettingTab.h"
#include "ITranslatorWidget.h"
#include "UpgradeWorker.h"
#include "ui_SetUpgradeForm.h"

class UpgradeStopNotice;
class UpgradeWaittingForm;

// The single-device firmware tab: the camera's version, the file to send, and
// an upgrade on a worker thread while an overlay covers the window.
//
// The worker needs its camera for minutes. When the tab lets go of that camera
// (another camera or tab, a search, the window closing) the worker is stopped
// and joined there, and a verdict still on its way is dropped: after a search
// the camera no longer exists.
class SetUpgradeForm : public BaseSettingTab, public Ui_SetUpgradeForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit SetUpgradeForm(QWidget* parent = nullptr);
    ~SetUpgradeForm() override;

    void Retranslate() override;

signals:
    // Emitted on the worker's thread; the text is the translated verdict.
    void SigUpgradeFinished(QString strText);
    // Emitted on the worker's thread as its run returns, stopped or not.
    void SigUpgradeEnded();

public slots:
    void OnUpgradeBtnClicked();
    void OnSelFileBtnClicked();
    void OnUpgradeFinished(QString strText);

protected:
    void LoadDevice() override;
    void UnloadDevice() override;
    void StopWorkers() override;

private:
    // Stops watching the running upgrade, if any, and tells the user so;
    // joins the worker only when `join` (the window's last clean-up).
    void AbandonUpgrade(bool join);
    void OnUpgradeEnded();
    // Once the worker's run has returned: joined, and no longer in flight.
    void CheckWorkerEnded();
    void EndWork();

    UpgradeWaittingForm* m_waitForm = nullptr;
    UpgradeStopNotice* m_stopNotice = nullptr; // the overlay's

    UpgradeWorker m_worker;
    // From the start of an upgrade until its verdict is shown or abandoned.
    bool m_awaitingVerdict = false;
    int m_workId = 0;               // the run in WorkInFlight, until it has ended
    bool m_finishWhenEnded = false; // abandoned while sending: the overlay ends with the transfer
    bool m_formReady = false;
};
