#include "SetDeviceInfoForm.h"

#include <QDesktopServices>
#include <QPalette>
#include <QUrl>

#include <memory>

#include "AddressText.h"
#include "IDevice.h"
#include "LabelColumn.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "SdkText.h"

SetDeviceInfoForm::SetDeviceInfoForm(QWidget* parent)
    : BaseSettingTab(parent),
      m_applyEnabledStyle(QStringLiteral("background-color: rgb(23, 146, 229);                          "
                                         "color: rgb(255, 255, 255);                          border:none;")),
      m_applyDisabledStyle(QStringLiteral("background-color: #d8d8d8;                            "
                                          "color: #b5b5b5;                            border:none;"))
{
    setupUi(this);
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_DEVICE_INFO, this);
    connect(m_btnApply, SIGNAL(clicked()), this, SLOT(OnSaveDeviceInfo()));
    connect(m_btnOpenBrowser, SIGNAL(clicked()), this, SLOT(OnOpenBrowser()));
    connect(m_setDeviceNameLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(OnHonstNameEdit(const QString&)));
    AlignLabels();
    QPalette white = palette();
    white.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(white);
}

SetDeviceInfoForm::~SetDeviceInfoForm() = default;

void SetDeviceInfoForm::Retranslate()
{
    retranslateUi(this);
    AlignLabels();
}

void SetDeviceInfoForm::AlignLabels() { AlignLabelColumn({label, label_2, label_3, label_4}, 80); }

void SetDeviceInfoForm::LoadDevice()
{
    // Without a camera the fields are emptied: they would show the last one's.
    const DeviceBasicInfo* shared = m_device == nullptr ? nullptr : m_device->GetBasicInfo();
    const DeviceBasicInfo info = shared == nullptr ? DeviceBasicInfo() : *shared;
    m_deviceName = FromUtf8(info.hostname);
    m_setDeviceNameLineEdit->setText(m_deviceName);
    m_lblVersion->setText(FromUtf8(info.firmwareVersion));
    m_lblVideoFormat->setText(FromUtf8(info.videoFormat));
    ShowApplyEnabled(false);
    m_setDeviceNameLineEdit->setStyleSheet(m_unchangedStyle);
}

void SetDeviceInfoForm::ShowApplyEnabled(bool enabled)
{
    m_btnApply->setStyleSheet(enabled ? m_applyEnabledStyle : m_applyDisabledStyle);
    m_btnApply->setEnabled(enabled);
}

void SetDeviceInfoForm::OnHonstNameEdit(const QString& text)
{
    const bool changed = text != m_deviceName;
    m_setDeviceNameLineEdit->setStyleSheet(changed ? m_changedStyle : m_unchangedStyle);
    ShowApplyEnabled(changed && m_device != nullptr);
}

void SetDeviceInfoForm::OnSaveDeviceInfo()
{
    const QString name = m_setDeviceNameLineEdit->text();
    if (m_call.IsRunning() || name == m_deviceName || m_device == nullptr) {
        return;
    }
    // A camera takes a blank name or one longer than a host name label as a
    // fault, or cuts it; such a name is not sent.
    if (name.trimmed().isEmpty()) {
        ShowMessageBox(this, tr("The device name can not be empty!"));
        return;
    }
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() > kMaxNameBytes) {
        ShowMessageBox(this, tr("The device name is too long!"));
        return;
    }
    // The camera may take up to its exchange deadline to answer: the request
    // runs on a worker while the busy overlay covers the window.
    IDevice* device = m_device;
    auto result = std::make_shared<int>(DEVICE_ERR_SET_HOSTNAME);
    m_call.Start([device, result, name = bytes.toStdString()] { *result = device->SetHostname(name); },
                 [this, device, result, name] { OnHostnameSet(device, name, *result); });
}

void SetDeviceInfoForm::OnHostnameSet(IDevice* device, const QString& name, int result)
{
    if (result != DEVICE_OK) {
        ShowMessageBox(this, tr("Set device name failed!"));
        return;
    }
    // The tab may have been given another camera meanwhile: its field is not touched.
    if (device == m_device) {
        m_deviceName = name;
        m_setDeviceNameLineEdit->setStyleSheet(m_unchangedStyle);
    }
    ShowMessageBox(this, tr("The device name has been changed!"));
}

void SetDeviceInfoForm::OnOpenBrowser()
{
    if (m_device == nullptr) {
        return;
    }
    // The address and port come from the camera's answers: only a host
    // address and a real port make a page address worth handing on.
    const QString ip = FromUtf8(m_device->GetIP());
    QString port = FromUtf8(m_device->GetPort());
    if (port.isEmpty()) {
        port = QStringLiteral("80");
    }
    if (!IsHostAddressText(ip) || !IsPortText(port)) {
        return;
    }
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + ip + QLatin1Char(':') + port, QUrl::TolerantMode));
}
