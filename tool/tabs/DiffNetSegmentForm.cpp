#include "DiffNetSegmentForm.h"

#include <QCoreApplication>
#include <QRegExpValidator>

#include <string>

#include "AddressRules.h"
#include "ConfigManager.h"
#include "IDevice.h"
#include "SettingTabManager.h"
#include "TipDlg.h"

namespace {

// The form's texts and these messages share the form's context.
QString Text(const char* source) { return QCoreApplication::translate("DiffNetForm", source); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

DiffNetSegmentForm::DiffNetSegmentForm(QWidget* parent) : BaseSettingTab(parent)
{
    setupUi(this);
    m_formReady = true;
    // Only a dotted IPv4 address, or the beginning of one, can be typed.
    const QRegExp address(QStringLiteral("((\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])[.]){3}"
                                         "(\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])"));
    auto* validator = new QRegExpValidator(address, this);
    for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit}) {
        edit->setValidator(validator);
    }
    connect(m_dhcpCheckBox, &QCheckBox::toggled, this, &DiffNetSegmentForm::OnDHCPCheckBoxToggled);
    connect(m_applyBtn, &QPushButton::clicked, this, &DiffNetSegmentForm::OnApplyBtnClicked);
    connect(m_ipaddressLineEdit, &QLineEdit::textEdited, this, &DiffNetSegmentForm::OnIPAddressEdit);
    connect(m_subNetMaskLineEdit, &QLineEdit::textEdited, this, &DiffNetSegmentForm::OnNetMaskEdit);
    connect(m_defaultGatewayLineEdit, &QLineEdit::textEdited, this, &DiffNetSegmentForm::OnGateWayEdit);
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_DIFF_NETWORK, this);
}

DiffNetSegmentForm::~DiffNetSegmentForm() = default;

void DiffNetSegmentForm::Retranslate()
{
    if (m_formReady) {
        retranslateUi(this);
    }
}

void DiffNetSegmentForm::OnDHCPCheckBoxToggled(bool checked)
{
    for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit}) {
        edit->setEnabled(!checked);
    }
}

void DiffNetSegmentForm::MarkEdit(QLineEdit* edit, const QString& setValue)
{
    edit->setStyleSheet(edit->text() == setValue ? m_unchangedStyle : m_changedStyle);
}

void DiffNetSegmentForm::OnIPAddressEdit(const QString&) { MarkEdit(m_ipaddressLineEdit, m_ip); }

void DiffNetSegmentForm::OnNetMaskEdit(const QString&) { MarkEdit(m_subNetMaskLineEdit, m_mask); }

void DiffNetSegmentForm::OnGateWayEdit(const QString&) { MarkEdit(m_defaultGatewayLineEdit, m_gateway); }

void DiffNetSegmentForm::ShowTip(const QString& text)
{
    TipDlg tip;
    tip.SetText(text);
    tip.Exec();
}

bool DiffNetSegmentForm::IsContentComplete()
{
    if (m_dhcpCheckBox->isChecked()) {
        return true;
    }
    const QString ip = m_ipaddressLineEdit->text();
    const QString mask = m_subNetMaskLineEdit->text();
    const QString gateway = m_defaultGatewayLineEdit->text();
    if (ip.isEmpty() || mask.isEmpty() || gateway.isEmpty()) {
        ShowTip(Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please input complete content.")));
        return false;
    }
    // The validator lets half-typed addresses ("10.1") through.
    std::string localIp;
    ConfigManager::GetInstance()->GetLocalIP(localIp);
    switch (CheckHostAddressing(ip, mask, gateway, QString::fromStdString(localIp))) {
    case AddressFault::None: return true;
    case AddressFault::Address:
        ShowTip(Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please enter a valid IP address!")));
        break;
    case AddressFault::Mask:
        ShowTip(Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please enter a valid subnet mask!")));
        break;
    case AddressFault::Gateway:
        ShowTip(Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please enter a valid default gateway!")));
        break;
    }
    return false;
}

void DiffNetSegmentForm::ApplyNetwork()
{
    const bool dhcp = m_dhcpCheckBox->isChecked();
    const QString ip = m_ipaddressLineEdit->text();
    const QString mask = m_subNetMaskLineEdit->text();
    const QString gateway = m_defaultGatewayLineEdit->text();
    std::string localIp;
    ConfigManager::GetInstance()->GetLocalIP(localIp);
    bool rebootNeeded = false;
    if (m_device->SetNetwork(localIp, dhcp, Utf8(ip), Utf8(mask), Utf8(gateway), &rebootNeeded) != DEVICE_OK) {
        m_applyOk = false;
        return;
    }
    m_ip = ip;
    m_mask = mask;
    m_gateway = gateway;
    for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit}) {
        edit->setStyleSheet(m_unchangedStyle);
    }
}

void DiffNetSegmentForm::OnApplyBtnClicked()
{
    if (m_device == nullptr) {
        return;
    }
    m_applyOk = true;
    if (!IsContentComplete()) {
        return;
    }
    ApplyNetwork();
    ShowTip(m_applyOk ? Text(QT_TRANSLATE_NOOP("DiffNetForm", "Network has been changed."))
                      : Text(QT_TRANSLATE_NOOP("DiffNetForm", "Network Setting Failed.")));
}
