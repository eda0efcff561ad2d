#include "RDMainWindowForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRect>
#include <QScreen>

#include <iostream>
#include <set>
#include <string>

#include "AccountManager.h"
#include "ArvFiles.h"
#include "BaseSettingTab.h"
#include "ConfigManager.h"
#include "DeviceLists.h"
#include "DeviceSelection.h"
#include "DragClamp.h"
#include "IDeviceManager.h"
#include "IOrvandelCameraSDK.h"
#include "Linguaset.h"
#include "LocalAddresses.h"
#include "ModalWindows.h"
#include "RebootThread.h"
#include "SettingTabId.h"
#include "SettingTabManager.h"
#include "UiFont.h"
#include "WorkInFlight.h"

namespace {

// The geometry to go back to after maximising; one for the whole program.
QRect& RestoreGeometry()
{
    static QRect geometry;
    return geometry;
}

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

RDMainWindowForm::RDMainWindowForm(QWidget* parent)
    : QMainWindow(parent),
      m_searchingDlg(this),
      m_settingForm(this),
      m_batchSettingForm(this),
      m_deviceManager(nullptr),
      m_selectedStyle(QStringLiteral("border:none;color:#ffffff;font-size:14px;")),
      m_unselectedStyle(QStringLiteral("border:none;color:#a0a0a0;font-size:14px;")),
      m_searchingText(tr("Searching...")),
      m_connectingText(tr("Connecting...")),
      m_selectedIcon(QStringLiteral(":/logo/selected")),
      m_closeFilter(this, [this] { CloseWhenAllowed(); })
{
    m_ui.setupUi(this);
    m_closeFilter.SetCloseButton(m_ui.m_closeBtn);
    m_formReady = true;
    ConfigManager::GetInstance()->SetMainWindow(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setStyleSheet(QStringLiteral("#MainWindow{background-color:#d8d8d8;}"));
    ApplyUiFontToApplication();
    m_ui.m_logoLabel->setPixmap(QPixmap(QStringLiteral(":/logo/logo")));
    ConnectSignals();
    m_language = ConfigManager::GetInstance()->ReadLang();
    Linguaset::GetInstance()->TranslationLan(m_language);
    InitPages();
    m_sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    m_deviceManager = m_sdk == nullptr ? nullptr : m_sdk->GetDeviceManager();
    if (m_deviceManager != nullptr) {
        m_deviceManager->RegisterResponser(&m_settingForm);
    }
    m_currentForm = &m_settingForm;
    AddOwnModels();
    LoadAccount();
    ListLocalAddresses();
    ConnectTabSignals();
}

RDMainWindowForm::~RDMainWindowForm()
{
    // Nothing may call a device, a store or the SDK once they go. A wait for
    // the watcher still running would join it twice.
    m_watcherWait.WaitForWorker();
    StopDeviceWork();
    SaveAccount();
    ConfigManager::GetInstance()->WriteLang(m_language);
    AccountManager::ReleaseInstance();
    ConfigManager::ReleaseInstance();
    if (m_sdk != nullptr) {
        m_sdk->Release();
        m_sdk = nullptr;
    }
    m_deviceManager = nullptr;
}

void RDMainWindowForm::Retranslate()
{
    if (!m_formReady) {
        return;
    }
    const int chosen = m_ui.m_cmbIPAddr->currentIndex();
    m_ui.retranslateUi(this);
    // The form's retranslation puts back its own sample address; a search
    // after a language switch must still go out on the address chosen.
    if (m_addressesListed) {
        ShowLocalAddresses(chosen);
    }
}

void RDMainWindowForm::ConnectSignals()
{
    connect(m_ui.m_setBtn, SIGNAL(clicked()), this, SLOT(OnSettingBtnClicked()));
    connect(m_ui.m_batchSetBtn, SIGNAL(clicked()), this, SLOT(OnBatchSettingBtnClicked()));
    connect(m_ui.m_serachBtn, SIGNAL(clicked()), this, SLOT(OnSearchClicked()));
    connect(m_ui.m_loginBtn, SIGNAL(clicked()), this, SLOT(OnLoginBtnClicked()));
    connect(m_ui.m_minBtn, SIGNAL(clicked()), this, SLOT(OnMinBtnClicked()));
    connect(m_ui.m_maxBtn, SIGNAL(clicked()), this, SLOT(OnMaxBtnClicked()));
    connect(m_ui.m_closeBtn, SIGNAL(clicked()), this, SLOT(OnCloseBtnClicked()));
    connect(&m_settingForm, SIGNAL(sigSearchReady()), this, SLOT(OnSearchReady()));
    connect(&m_batchSettingForm, SIGNAL(sigSearchReady()), this, SLOT(OnSearchReady()));
    connect(m_ui.m_pushButtonLang, SIGNAL(clicked()), this, SLOT(OnLangBtnClicked()));
    connect(&WorkInFlight::Instance(), &WorkInFlight::SigIdle, this, &RDMainWindowForm::OnWorkIdle);
}

void RDMainWindowForm::InitPages()
{
    m_ui.m_settingStackedWidget->addWidget(&m_settingForm);
    m_ui.m_settingStackedWidget->addWidget(&m_batchSettingForm);
    m_ui.m_settingStackedWidget->setCurrentWidget(&m_settingForm);
    m_settingForm.ShowCurrentTab();
    m_ui.m_setBtn->setIcon(m_selectedIcon);
    m_ui.m_setBtn->setStyleSheet(m_selectedStyle);
    m_ui.m_batchSetBtn->setIcon(m_unselectedIcon);
    m_ui.m_batchSetBtn->setStyleSheet(m_unselectedStyle);
    m_ui.m_setBtn->setIconSize(QSize(25, 40));
    m_ui.m_batchSetBtn->setIconSize(QSize(25, 40));
}

void RDMainWindowForm::AddOwnModels()
{
    if (m_deviceManager == nullptr) {
        return;
    }
    std::set<std::string> names;
    ConfigManager::GetInstance()->GetModelNames(names);
    for (const std::string& name : names) {
        m_deviceManager->AddOwnModel(name);
    }
}

void RDMainWindowForm::LoadAccount()
{
    std::string user;
    std::string password;
    AccountManager::GetInstance()->ReadAccount(user, password);
    const QString userText = FromUtf8(user);
    const QString passwordText = FromUtf8(password);
    m_settingForm.SetLoginInfo(userText, passwordText);
    m_batchSettingForm.SetLoginInfo(userText, passwordText);
    m_ui.m_userLineEdit->setText(userText);
    m_ui.m_pwdLineEdit->setText(passwordText);
}

void RDMainWindowForm::SaveAccount()
{
    // At exit there is no window left to say it in.
    std::string reason;
    if (!AccountManager::GetInstance()->WriteAccount(ToUtf8(m_ui.m_userLineEdit->text()),
                                                     ToUtf8(m_ui.m_pwdLineEdit->text()), &reason)) {
        std::cerr << "camvane: the account could not be saved in " << arv::kAccountFile << ": " << reason << std::endl;
    }
}

void RDMainWindowForm::ListLocalAddresses()
{
    m_localAddresses.clear();
    for (const std::string& address : ::ListLocalAddresses()) {
        m_localAddresses.append(FromUtf8(address));
    }
    m_addressesListed = true;
    ShowLocalAddresses(0);
}

void RDMainWindowForm::ShowLocalAddresses(int chosen)
{
    QComboBox* box = m_ui.m_cmbIPAddr;
    box->clear();
    box->addItems(m_localAddresses);
    if (chosen >= 0 && chosen < box->count()) {
        box->setCurrentIndex(chosen);
    }
}

void RDMainWindowForm::ConnectTabSignals()
{
    static const int kRebootingTabs[] = {SETTING_TAB_NETWORK, SETTING_TAB_BATCH_NETWORK, SETTING_TAB_BATCH_UPGRADE,
                                         SETTING_TAB_BATCH_PN};
    for (const int id : kRebootingTabs) {
        BaseSettingTab* tab = SettingTabManager::GetInstance()->FindTab(id);
        if (tab != nullptr) {
            connect(tab, SIGNAL(SigDeviceReboot(IDevice*)), this, SLOT(OnResponseDevice(IDevice*)));
        }
    }
}

void RDMainWindowForm::ApplyLocalIP()
{
    const std::string localIp = ToUtf8(m_ui.m_cmbIPAddr->currentText());
    ConfigManager::GetInstance()->SetLocalIP(localIp);
    if (m_deviceManager != nullptr) {
        m_deviceManager->SetLocalIP(localIp);
    }
}

void RDMainWindowForm::DoSearch()
{
    if (m_searchWaiting) {
        return; // a Refresh already waits for the work in flight
    }
    ApplyLocalIP();
    // The overlay first: the wait below may take a camera's whole deadline.
    ShowBusy(m_searchingText);
    // The watcher may be in the middle of a request, logins may still wait
    // for their cameras, a batch or a tab for its camera: the devices they use
    // live until the search starts, so the search waits for them.
    if (!AskCameraWorkToStop()) {
        StartSearchNow();
        return;
    }
    m_searchWaiting = true;
}

void RDMainWindowForm::AskWorkToEndEarly()
{
    g_rebootThread.Stop();
    WorkInFlight::Instance().AskAllToStop();
}

bool RDMainWindowForm::AskCameraWorkToStop()
{
    AskWorkToEndEarly();
    // While the wait runs it alone joins the watcher: the watcher's thread is
    // not touched here until that wait has reported, even when its request
    // has already ended.
    if (!m_watcherWait.IsRunning() && g_rebootThread.IsActive()) {
        if (!g_rebootThread.InRequest()) {
            g_rebootThread.JoinWithoutLimit(); // it sends nothing more and ends at once
        } else {
            m_watcherWait.Start([] { g_rebootThread.JoinWithoutLimit(); }, [this] { OnWorkIdle(); },
                                CameraCall::NoOverlay);
        }
    }
    return WorkInFlight::Instance().Count() > 0;
}

void RDMainWindowForm::StartSearchNow()
{
    m_currentForm->ResetDevices();
    if (m_deviceManager != nullptr) {
        m_deviceManager->StartSearch();
    }
}

void RDMainWindowForm::OnWorkIdle()
{
    if (WorkInFlight::Instance().Count() > 0) {
        return; // SigIdle comes again when the rest has ended
    }
    if (m_closeWaiting) {
        m_closeWaiting = false;
        m_searchWaiting = false;
        CloseWhenAllowed();
        return;
    }
    if (m_searchWaiting) {
        m_searchWaiting = false;
        StartSearchNow();
    }
}

void RDMainWindowForm::ShowBusy(const QString& text)
{
    m_searchingDlg.setGeometry(geometry());
    m_searchingDlg.SetText(text);
    // Nothing reaches the window while the overlay is up: a click on a page
    // or a button could otherwise reach a device the search is deleting.
    m_searchingDlg.setWindowModality(Qt::WindowModal);
    m_searchingDlg.show();
    m_searchingDlg.Start();
}

void RDMainWindowForm::OnSearchClicked() { DoSearch(); }

void RDMainWindowForm::OnSearchReady()
{
    if (m_searchWaiting || m_closeWaiting) {
        return; // a login run cut short: the overlay stays until the wait is over
    }
    m_searchingDlg.Stop();
    m_searchingDlg.hide();
}

void RDMainWindowForm::OnLoginBtnClicked()
{
    const QString user = m_ui.m_userLineEdit->text();
    const QString password = m_ui.m_pwdLineEdit->text();
    m_settingForm.SetLoginInfo(user, password);
    m_batchSettingForm.SetLoginInfo(user, password);
    m_currentForm->ConnectDevices();
    ShowBusy(m_connectingText);
}

void RDMainWindowForm::OnSettingBtnClicked() { SwitchPage(false); }

void RDMainWindowForm::OnBatchSettingBtnClicked() { SwitchPage(true); }

void RDMainWindowForm::SwitchPage(bool batch)
{
    DeviceSelection::GetInstance()->Clear();
    BaseSettingForm* shown = nullptr;
    if (batch) {
        SettingTabManager::GetInstance()->LeaveCurrentTab();
        m_ui.m_settingStackedWidget->setCurrentWidget(&m_batchSettingForm);
        if (m_deviceManager != nullptr) {
            m_deviceManager->UnregisterResponser(&m_settingForm);
        }
        shown = &m_batchSettingForm;
    } else {
        m_ui.m_settingStackedWidget->setCurrentWidget(&m_settingForm);
        if (m_deviceManager != nullptr) {
            m_deviceManager->UnregisterResponser(&m_batchSettingForm);
        }
        shown = &m_settingForm;
    }
    if (m_deviceManager != nullptr) {
        m_deviceManager->RegisterResponser(shown);
    }
    m_currentForm = shown;
    m_currentForm->ReloadTable();
    m_currentForm->UpdateModelList();
    QPushButton* chosen = batch ? m_ui.m_batchSetBtn : m_ui.m_setBtn;
    QPushButton* other = batch ? m_ui.m_setBtn : m_ui.m_batchSetBtn;
    chosen->setIcon(m_selectedIcon);
    chosen->setStyleSheet(m_selectedStyle);
    other->setIcon(m_unselectedIcon);
    other->setStyleSheet(m_unselectedStyle);
}

void RDMainWindowForm::OnLangBtnClicked()
{
    m_language = (m_language + 1) % Linguaset::kLanguageCount;
    Linguaset::GetInstance()->TranslationLan(m_language);
}

void RDMainWindowForm::OnMinBtnClicked() { showMinimized(); }

void RDMainWindowForm::OnMaxBtnClicked() { ToggleMaximised(); }

void RDMainWindowForm::ToggleMaximised()
{
    if (!m_maximised) {
        RestoreGeometry() = geometry();
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_maximised = true;
    } else {
        setGeometry(RestoreGeometry());
        m_maximised = false;
    }
}

void RDMainWindowForm::OnCloseBtnClicked()
{
    m_currentForm->StopRebootThread();
    close();
}

void RDMainWindowForm::CloseWhenAllowed()
{
    QWidget* modal = ModalInFront(this);
    if (modal == nullptr || IsOverlay(modal)) {
        close();
        return;
    }
    // Closing now would end the program under the code that opened the box;
    // but the watcher sends nothing more from now on, nor does work that can
    // end early go on to its next camera.
    AskWorkToEndEarly();
    if (m_closeKeptBy != modal) {
        if (m_closeKeptBy != nullptr) {
            m_closeKeptBy->removeEventFilter(this);
        }
        m_closeKeptBy = modal;
        modal->installEventFilter(this);
    }
}

bool RDMainWindowForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_closeKeptBy && event->type() == QEvent::Hide) {
        m_closeKeptBy->removeEventFilter(this);
        m_closeKeptBy = nullptr;
        // Once the box's own loop has returned to the code that opened it.
        QMetaObject::invokeMethod(this, &RDMainWindowForm::CloseWhenAllowed, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void RDMainWindowForm::OnResponseDevice(IDevice* device) { m_currentForm->ResponseDeviceReboot(device); }

void RDMainWindowForm::closeEvent(QCloseEvent* event)
{
    if (m_closeWaiting || AskCameraWorkToStop()) {
        // A camera call, a login, a batch, an upload, the watcher's request or
        // the wait before a search is on its way. Work that can end early (an
        // upload still in the camera's requested delay, a batch between two
        // cameras, the install wait) is told to; the rest ends within its own
        // deadline, under an overlay, and then the window closes. Nothing is
        // joined here.
        event->ignore();
        m_closeWaiting = true;
        if (!AnyOverlayShown()) {
            ShowBusy(CameraCall::WaitText());
        }
        return;
    }
    StopDeviceWork();
    QMainWindow::closeEvent(event);
}

void RDMainWindowForm::StopDeviceWork()
{
    if (m_deviceManager != nullptr) {
        m_deviceManager->UnregisterResponser(&m_settingForm);
        m_deviceManager->UnregisterResponser(&m_batchSettingForm);
    }
    g_rebootThread.Stop();
    BaseSettingTab::StopAllWorkers();
    // Stops and joins the watcher and both pages' login runs; every page, tab,
    // the selection and the lists let go of their devices.
    m_currentForm->ResetDevices();
    // The same where no page had a table to reset.
    g_rebootThread.Stop();
    g_rebootThread.JoinWithoutLimit();
    g_rebootThread.ClearDevices();
    ClearDeviceLists();
    DeviceSelection::GetInstance()->Clear();
    SettingTabManager::GetInstance()->ForgetDevice();
    BaseSettingTab::ForgetAllDevices();
}

void RDMainWindowForm::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_pressPos = event->globalPos();
    m_pressTopLeft = pos();
    QMainWindow::mousePressEvent(event);
}

void RDMainWindowForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QMainWindow::mouseReleaseEvent(event);
}

void RDMainWindowForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    ToggleMaximised();
    QMainWindow::mouseDoubleClickEvent(event);
}

void RDMainWindowForm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint wanted = m_pressTopLeft + (event->globalPos() - m_pressPos);
        const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
        move(ClampToDesktop(wanted, size(), desktop));
    }
    QMainWindow::mouseMoveEvent(event);
}
