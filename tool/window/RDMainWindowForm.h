#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "BatchSettingForm.h"
#include "BlockedCloseFilter.h"
#include "CameraCall.h"
#include "ITranslatorWidget.h"
#include "SearchingDlg.h"
#include "SettingForm.h"
#include "ui_RDMainWindowForm.h"

class BaseSettingForm;
class IDevice;
class IDeviceManager;
class IOrvandelCameraSDK;

// The program's one window: a frameless frame with the logo, the page buttons,
// the search and login fields, the language button and the local address on
// the left, and the two device pages on the right. It owns the search busy
// overlay, starts searches and logins, switches pages and languages, keeps the
// visible page as the SDK's search listener and saves the account and the
// language when it goes. GUI thread only.
class RDMainWindowForm : public QMainWindow, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit RDMainWindowForm(QWidget* parent = nullptr);
    ~RDMainWindowForm() override;

    void Retranslate() override;

    // Searches on the chosen local address; the busy overlay covers the window
    // until the visible page has logged in to what was found.
    void DoSearch();
    // A user's close that a modal window of the program blocked: taken at once
    // behind an overlay or a prompt, kept until a message box is dismissed.
    // Either way the watcher is stopped at once.
    void CloseWhenAllowed();

private slots:
    void OnSettingBtnClicked();
    void OnBatchSettingBtnClicked();
    void OnSearchClicked();
    void OnSearchReady();
    void OnLoginBtnClicked();
    void OnLangBtnClicked();
    void OnMinBtnClicked();
    void OnMaxBtnClicked();
    void OnCloseBtnClicked();
    void OnResponseDevice(IDevice* device);
    // Nothing is in flight any more: a waiting search starts, a waiting close closes.
    void OnWorkIdle();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectSignals();
    void InitPages();
    void SwitchPage(bool batch);
    void ShowBusy(const QString& text);
    void ToggleMaximised();
    void ListLocalAddresses();
    void ShowLocalAddresses(int chosen);
    void LoadAccount();
    void SaveAccount();
    void ApplyLocalIP();
    void AddOwnModels();
    void ConnectTabSignals();
    // The devices are reset and the search is sent; nothing uses a device any more.
    void StartSearchNow();
    // Asks the watcher and all work in flight that can end early to stop,
    // without waiting for either.
    void AskWorkToEndEarly();
    // The same, and joins the watcher where it is in no request. True when something
    // still runs: a camera request, a login, a batch, an upload; its end comes
    // through OnWorkIdle, and nothing is joined on the GUI thread meanwhile.
    bool AskCameraWorkToStop();
    // Stops and joins every thread that may call a device (reboot watcher,
    // both pages' login runs, the tabs' workers) and has every page, tab and
    // list forget the devices, so that the SDK can be released. Safe to repeat.
    void StopDeviceWork();

    Ui_MainWindow m_ui;
    SearchingDlg m_searchingDlg;
    SettingForm m_settingForm;
    BatchSettingForm m_batchSettingForm;
    IOrvandelCameraSDK* m_sdk = nullptr;
    IDeviceManager* m_deviceManager = nullptr;
    BaseSettingForm* m_currentForm = nullptr;
    QString m_selectedStyle;
    QString m_unselectedStyle;
    QString m_searchingText;
    QString m_connectingText;
    bool m_dragging = false;
    bool m_maximised = false;
    QPoint m_pressPos;
    QPoint m_pressTopLeft;
    QIcon m_selectedIcon;
    QIcon m_unselectedIcon;
    int m_language = 0;
    bool m_formReady = false;
    // The host's addresses once listed: a retranslation of the form puts its
    // own item back, so the list is shown again after it.
    bool m_addressesListed = false;
    QStringList m_localAddresses;
    // Refresh and close wait, off the GUI thread, for the watcher's request in flight.
    CameraCall m_watcherWait;
    // Takes the window manager's close while an overlay blocks the window.
    BlockedCloseFilter m_closeFilter;
    bool m_searchWaiting = false;
    bool m_closeWaiting = false;
    // The message box a kept close waits for.
    QPointer<QWidget> m_closeKeptBy;
};
