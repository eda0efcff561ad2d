/*
 * Shows a camera's addressing and DNS and sends the changes the user makes. LoadDevice copies the
 * camera's settings into the stored m_ fields and fills the widgets from them, and each edit is
 * marked by comparing its field with the stored value. On Apply, CheckInput validates only the
 * parts that changed, and the values are copied into a NetworkChange. SendChange runs the DNS and
 * address requests on a worker. OnChangeSent then takes both results, updates the stored values
 * for the camera still shown and shows one message for the pair.
 */
#include "SetNetworkForm.h"

#include <QCoreApplication>

#include <memory>
#include <string>

#include "AddressRules.h"
#include "AddressText.h"
#include "ConfigManager.h"
#include "IDevice.h"
#include "LabelColumn.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "SdkText.h"

namespace {

// The camera leaves its default gateway as it is when it is sent this.
const QString kNoGateway = QStringLiteral("0.0.0.0");

} // namespace

// The fields start unmarked; ShowStoredSettings sets the style again each time it runs.
SetNetworkForm::SetNetworkForm(QWidget* parent) : BaseSettingTab(parent)
{
    setupUi(this);
    for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit, m_primaryDNSLineEdit,
                            m_secondaryDNSLineEdit}) {
        edit->setStyleSheet(m_unchangedStyle);
    }
    connect(m_dhcpCheckBox, SIGNAL(toggled(bool)), this, SLOT(OnDHCPCheckBoxToggled(bool)));
    connect(m_dnsCheckBox, SIGNAL(toggled(bool)), this, SLOT(OnDNSCheckBoxToggled(bool)));
    connect(m_applyBtn, SIGNAL(clicked()), this, SLOT(OnApplyBtnClicked()));
    connect(m_ipaddressLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(OnIPAddressEdit(const QString&)));
    connect(m_subNetMaskLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(OnNetMaskEdit(const QString&)));
    connect(m_defaultGatewayLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(OnGateWayEdit(const QString&)));
    connect(m_primaryDNSLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(OnPrimaryDNSEdit(const QString&)));
    connect(m_secondaryDNSLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(OnSecondDNSEdit(const QString&)));
    AlignLabels();
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_NETWORK, this);
}

SetNetworkForm::~SetNetworkForm() = default;

void SetNetworkForm::Retranslate()
{
    retranslateUi(this);
    AlignLabels();
}

void SetNetworkForm::AlignLabels() { AlignLabelColumn({label_3, label_4, label_5, label_6, label_7}, 120); }

// Messages are looked up in the "SetworkForm" context, which the QT_TRANSLATE_NOOP texts below
// also name, so the two must stay the same.
QString SetNetworkForm::Translate(const char* text) { return QCoreApplication::translate("SetworkForm", text); }

void SetNetworkForm::LoadDevice()
{
    // Reading comes first, because ShowStoredSettings shows only the stored fields.
    ReadDeviceSettings();
    ShowStoredSettings();
}

void SetNetworkForm::ReadDeviceSettings()
{
    // Without a camera the stored values are emptied: they were the last one's.
    const DeviceNetworkSettings* shared = m_device == nullptr ? nullptr : m_device->GetNetworkSettings();
    // The settings are copied by value, so later answers from the camera leave the stored values
    // alone until the next LoadDevice.
    const DeviceNetworkSettings settings = shared == nullptr ? DeviceNetworkSettings() : *shared;
    m_ip = FromUtf8(settings.ip);
    m_mask = FromUtf8(settings.mask);
    m_gateway = FromUtf8(settings.gateway);
    m_dns1 = FromUtf8(settings.dns1);
    m_dns2 = FromUtf8(settings.dns2);
    m_dnsFromDhcp = settings.dnsFromDhcp;
    m_dhcp = settings.dhcp;
}

void SetNetworkForm::ShowStoredSettings()
{
    m_applyOk = true;
    // The styles are reset before setText, which does not emit textEdited, so the new texts stay
    // unmarked.
    for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit, m_primaryDNSLineEdit,
                            m_secondaryDNSLineEdit}) {
        edit->setStyleSheet(m_unchangedStyle);
    }
    // The DHCP box goes first: its toggled signal, sent only when its state changes, may clear the
    // DNS box, which is then set from the stored value.
    m_dhcpCheckBox->setChecked(m_dhcp);
    m_ipaddressLineEdit->setText(m_ip);
    m_subNetMaskLineEdit->setText(m_mask);
    m_defaultGatewayLineEdit->setText(m_gateway);
    m_dnsCheckBox->setChecked(m_dnsFromDhcp);
    m_primaryDNSLineEdit->setText(m_dns1);
    m_secondaryDNSLineEdit->setText(m_dns2);
}

void SetNetworkForm::OnDHCPCheckBoxToggled(bool checked)
{
    m_ipaddressLineEdit->setEnabled(!checked);
    m_subNetMaskLineEdit->setEnabled(!checked);
    m_defaultGatewayLineEdit->setEnabled(!checked);
    if (checked) {
        m_dnsCheckBox->setEnabled(true);
    } else {
        // A static address always comes with manual DNS servers.
        m_dnsCheckBox->setEnabled(false);
        // Unchecking emits toggled, so OnDNSCheckBoxToggled enables the DNS fields.
        m_dnsCheckBox->setChecked(false);
    }
}

void SetNetworkForm::OnDNSCheckBoxToggled(bool checked)
{
    m_primaryDNSLineEdit->setEnabled(!checked);
    m_secondaryDNSLineEdit->setEnabled(!checked);
}

void SetNetworkForm::MarkEdit(QLineEdit* edit, const QString& text, const QString& stored)
{
    edit->setStyleSheet(text == stored ? m_unchangedStyle : m_changedStyle);
}

void SetNetworkForm::OnIPAddressEdit(const QString& text) { MarkEdit(m_ipaddressLineEdit, text, m_ip); }

void SetNetworkForm::OnNetMaskEdit(const QString& text) { MarkEdit(m_subNetMaskLineEdit, text, m_mask); }

void SetNetworkForm::OnGateWayEdit(const QString& text) { MarkEdit(m_defaultGatewayLineEdit, text, m_gateway); }

void SetNetworkForm::OnPrimaryDNSEdit(const QString& text) { MarkEdit(m_primaryDNSLineEdit, text, m_dns1); }

void SetNetworkForm::OnSecondDNSEdit(const QString& text) { MarkEdit(m_secondaryDNSLineEdit, text, m_dns2); }

bool SetNetworkForm::IsNetworkChanged() const
{
    if (m_ipaddressLineEdit->text() != m_ip || m_subNetMaskLineEdit->text() != m_mask ||
        m_defaultGatewayLineEdit->text() != m_gateway) {
        return true;
    }
    // A change of the DHCP box alone also counts, even when the texts are untouched.
    return m_dhcpCheckBox->isChecked() != m_dhcp;
}

bool SetNetworkForm::IsDnsChanged() const
{
    if (m_primaryDNSLineEdit->text() != m_dns1 || m_secondaryDNSLineEdit->text() != m_dns2) {
        return true;
    }
    return m_dnsCheckBox->isChecked() != m_dnsFromDhcp;
}

// Returns the message for the first refused field, or empty when all pass, and marks that field as
// changed; the order is address, mask, gateway, preferred DNS, then alternate DNS.
QString SetNetworkForm::CheckInput()
{
    QLineEdit* fault = nullptr;
    QString message;
    auto refuse = [&](QLineEdit* edit, const char* text) {
        // Only the first refusal is kept, so the message matches the single field that gets
        // marked.
        if (fault == nullptr) {
            fault = edit;
            message = Translate(text);
        }
    };
    // With DHCP the camera takes its address from the network and ignores these texts.
    if (IsNetworkChanged() && !m_dhcpCheckBox->isChecked()) {
        const QString gatewayText = m_defaultGatewayLineEdit->text();
        std::string localIp;
        ConfigManager::GetInstance()->GetLocalIP(localIp);
        switch (CheckHostAddressing(m_ipaddressLineEdit->text(), m_subNetMaskLineEdit->text(),
                                    gatewayText == kNoGateway ? std::nullopt : std::optional<QString>(gatewayText),
                                    FromUtf8(localIp))) {
        case AddressFault::None: break;
        case AddressFault::Address:
            refuse(m_ipaddressLineEdit, QT_TRANSLATE_NOOP("SetworkForm", "Please enter a valid IP address!"));
            break;
        case AddressFault::Mask:
            refuse(m_subNetMaskLineEdit, QT_TRANSLATE_NOOP("SetworkForm", "Please enter a valid subnet mask!"));
            break;
        case AddressFault::Gateway:
            refuse(m_defaultGatewayLineEdit, QT_TRANSLATE_NOOP("SetworkForm", "Please enter a valid default gateway!"));
            break;
        }
    }
    if (IsDnsChanged() && !m_dnsCheckBox->isChecked()) {
        // The preferred server is required when DNS is manual; the alternate one may be left
        // empty.
        if (!IsHostAddressText(m_primaryDNSLineEdit->text())) {
            refuse(m_primaryDNSLineEdit,
                   QT_TRANSLATE_NOOP("SetworkForm", "Please enter a valid preferred DNS server!"));
        }
        const QString alternate = m_secondaryDNSLineEdit->text();
        if (!alternate.isEmpty() && !IsHostAddressText(alternate)) {
            refuse(m_secondaryDNSLineEdit,
                   QT_TRANSLATE_NOOP("SetworkForm", "Please enter a valid alternate DNS server!"));
        }
    }
    if (fault != nullptr) {
        fault->setStyleSheet(m_changedStyle);
    }
    return message;
}

void SetNetworkForm::OnApplyBtnClicked()
{
    if (m_call.IsRunning()) {
        return; // the change before is still on its way
    }
    // Without a camera this check is skipped, and the click then ends silently below.
    if (m_device != nullptr && !m_device->IsLoggedIn()) {
        ShowMessageBox(nullptr, Translate(QT_TRANSLATE_NOOP("SetworkForm", "Please log in and then try it.")));
        return;
    }
    // When nothing changed, nothing is sent and no message is shown.
    if (m_device == nullptr || (!IsNetworkChanged() && !IsDnsChanged())) {
        return;
    }
    const QString fault = CheckInput();
    if (!fault.isEmpty()) {
        ShowMessageBox(this, fault);
        return;
    }
    // Reset before the call; ApplyDnsResult and ApplyNetworkResult clear it on a failure.
    m_applyOk = true;
    // Both requests run on a worker, DNS first, while the busy overlay covers
    // the window; their results are taken in the same order afterwards.
    auto change = std::make_shared<NetworkChange>();
    change->device = m_device;
    // The flags are taken at the click, so SendChange and OnChangeSent agree on which requests
    // were made.
    change->dnsChanged = IsDnsChanged();
    change->networkChanged = IsNetworkChanged();
    change->dnsFromDhcp = m_dnsCheckBox->isChecked();
    change->dns1 = m_primaryDNSLineEdit->text();
    change->dns2 = m_secondaryDNSLineEdit->text();
    change->dhcp = m_dhcpCheckBox->isChecked();
    change->ip = m_ipaddressLineEdit->text();
    change->mask = m_subNetMaskLineEdit->text();
    change->gateway = m_defaultGatewayLineEdit->text();
    ConfigManager::GetInstance()->GetLocalIP(change->localIp);
    // The worker lambda captures only the copied values, so it never reaches the form's widgets.
    m_call.Start([change] { SendChange(*change); }, [this, change] { OnChangeSent(*change); });
}

void SetNetworkForm::SendChange(NetworkChange& change)
{
    // A result is written only for a request that was sent; the other is never read, because
    // OnChangeSent checks the same flags.
    if (change.dnsChanged) {
        change.dnsResult = change.device->SetDNS(change.dnsFromDhcp, ToUtf8(change.dns1), ToUtf8(change.dns2));
    }
    if (change.networkChanged) {
        // The camera call fills rebootNeeded, and ApplyNetworkResult reads it.
        change.networkResult =
            change.device->SetNetwork(change.localIp, change.dhcp, ToUtf8(change.ip), ToUtf8(change.mask),
                                      ToUtf8(change.gateway), &change.rebootNeeded);
    }
}

void SetNetworkForm::OnChangeSent(const NetworkChange& change)
{
    // A camera given meanwhile keeps its own fields; the message is still for this change.
    const bool shown = change.device == m_device;
    // DNS is handled before the network, in the order they were sent; either failure leaves
    // m_applyOk false for the single message below.
    if (change.dnsChanged) {
        ApplyDnsResult(change, shown);
    }
    if (change.networkChanged) {
        ApplyNetworkResult(change, shown);
    }
    ShowMessageBox(this, m_applyOk ? Translate(QT_TRANSLATE_NOOP("SetworkForm", "Network has been changed!"))
                                   : Translate(QT_TRANSLATE_NOOP("SetworkForm", "Network Setting failed!")));
}

void SetNetworkForm::ApplyDnsResult(const NetworkChange& change, bool shown)
{
    if (change.dnsResult != DEVICE_OK) {
        // A failure counts toward the message even when another camera is shown now.
        m_applyOk = false;
        return;
    }
    if (!shown) {
        return;
    }
    // Only the camera still shown gets new stored values; its field texts already hold them.
    m_dnsFromDhcp = change.dnsFromDhcp;
    m_dns1 = change.dns1;
    m_dns2 = change.dns2;
    m_primaryDNSLineEdit->setStyleSheet(m_unchangedStyle);
    m_secondaryDNSLineEdit->setStyleSheet(m_unchangedStyle);
}

void SetNetworkForm::ApplyNetworkResult(const NetworkChange& change, bool shown)
{
    // A camera that took the change is marked as changed, and its row shows it
    // restarting until the watcher hears from it again, also when it needed no
    // restart (an unchanged address, a new mask or gateway): the watcher is
    // told of it either way.
    if (change.rebootNeeded || change.networkResult == DEVICE_OK) {
        emit SigDeviceReboot(change.device);
    }
    // A failure still reaches this point after the signal above when the camera asked for a
    // restart.
    if (change.networkResult != DEVICE_OK) {
        m_applyOk = false;
        return;
    }
    if (!shown) {
        return;
    }
    // The stored values become the ones sent, so the next edit is compared with what was sent.
    m_dhcp = change.dhcp;
    m_ip = change.ip;
    m_mask = change.mask;
    m_gateway = change.gateway;
    m_ipaddressLineEdit->setStyleSheet(m_unchangedStyle);
    m_subNetMaskLineEdit->setStyleSheet(m_unchangedStyle);
    m_defaultGatewayLineEdit->setStyleSheet(m_unchangedStyle);
}
