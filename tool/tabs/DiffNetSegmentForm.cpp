/*
 * Lets the user type DHCP or a static address, mask and gateway for one camera, checks them with
 * CheckHostAddressing, and sends them on a CameraCall worker whose completion is OnNetworkSet. The
 * form keeps the values last set in m_ip, m_mask and m_gateway. MarkEdit styles each field by
 * comparing its text with them, and a successful set replaces them. A click is ignored while a
 * call is running or when no camera is given. m_applyOk is reset on each click and cleared by a
 * failed set.
 */
#include "DiffNetSegmentForm.h"

#include <QCoreApplication>
#include <QRegExpValidator>

#include <memory>
#include <string>

#include "AddressRules.h"
#include "ConfigManager.h"
#include "IDevice.h"
#include "SettingTabManager.h"
#include "TipDlg.h"

namespace {

// The form's texts and these messages share the form's context.
QString Text(const char* source) { return QCoreApplication::translate("DiffNetForm", source); }

// The worker's call takes the texts as UTF-8 standard strings.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

DiffNetSegmentForm::DiffNetSegmentForm(QWidget* parent) : BaseSettingTab(parent)
{
    setupUi(this);
    // Retranslate calls retranslateUi only once setupUi has made the widgets it sets.
    m_formReady = true;
    // Only a dotted IPv4 address, or the beginning of one, can be typed.
    const QRegExp address(QStringLiteral("((\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])[.]){3}"
                                         "(\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])"));
    // One validator, owned by the form, serves all three fields.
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
    // With DHCP the typed values stay in the fields but are disabled, and IsContentComplete then
    // skips them.
    for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit}) {
        edit->setEnabled(!checked);
    }
}

void DiffNetSegmentForm::MarkEdit(QLineEdit* edit, const QString& setValue)
{
    // setValue is the value last set successfully and is empty until then, so any typed text is
    // marked as changed at first.
    edit->setStyleSheet(edit->text() == setValue ? m_unchangedStyle : m_changedStyle);
}

void DiffNetSegmentForm::OnIPAddressEdit(const QString&) { MarkEdit(m_ipaddressLineEdit, m_ip); }

void DiffNetSegmentForm::OnNetMaskEdit(const QString&) { MarkEdit(m_subNetMaskLineEdit, m_mask); }

void DiffNetSegmentForm::OnGateWayEdit(const QString&) { MarkEdit(m_defaultGatewayLineEdit, m_gateway); }

bool DiffNetSegmentForm::IsContentComplete()
{
    if (m_dhcpCheckBox->isChecked()) {
        return true;
    }
    const QString ip = m_ipaddressLineEdit->text();
    const QString mask = m_subNetMaskLineEdit->text();
    const QString gateway = m_defaultGatewayLineEdit->text();
    if (ip.isEmpty() || mask.isEmpty() || gateway.isEmpty()) {
        ShowMessageBox(nullptr, Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please input complete content.")));
        return false;
    }
    // The validator lets half-typed addresses ("10.1") through.
    std::string localIp;
    ConfigManager::GetInstance()->GetLocalIP(localIp);
    // A gateway is always passed, because empty fields were refused above; an address equal to
    // this computer's comes back as an Address fault.
    switch (CheckHostAddressing(ip, mask, gateway, QString::fromStdString(localIp))) {
    case AddressFault::None: return true;
    case AddressFault::Address:
        ShowMessageBox(nullptr, Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please enter a valid IP address!")));
        break;
    case AddressFault::Mask:
        ShowMessageBox(nullptr, Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please enter a valid subnet mask!")));
        break;
    case AddressFault::Gateway:
        ShowMessageBox(nullptr, Text(QT_TRANSLATE_NOOP("DiffNetForm", "Please enter a valid default gateway!")));
        break;
    }
    return false;
}

void DiffNetSegmentForm::ApplyNetwork()
{
    // The address assignment waits for the camera's key and reply, about 94 s
    // against a silent camera: it runs on a worker under the busy overlay.
    struct Readdress {
        IDevice* device = nullptr;
        bool dhcp = false;
        QString ip;
        QString mask;
        QString gateway;
        std::string localIp;
        int result = DEVICE_ERR_SET_NETWORK;
    };
    // Shared by the worker and the completion, so it lives until both have run; the texts are
    // copied now, so later typing does not change what is sent.
    auto change = std::make_shared<Readdress>();
    change->device = m_device;
    change->dhcp = m_dhcpCheckBox->isChecked();
    change->ip = m_ipaddressLineEdit->text();
    change->mask = m_subNetMaskLineEdit->text();
    change->gateway = m_defaultGatewayLineEdit->text();
    ConfigManager::GetInstance()->GetLocalIP(change->localIp);
    // A close asks the call to stop: the readdress then ends in its wait for
    // the camera's key within moments, sends nothing more and fails.
    CameraCall* call = &m_call;
    m_call.Start(
        [change, call] {
            // The call fills rebootNeeded, and this tab does not use it.
            bool rebootNeeded = false;
            change->result = change->device->SetNetworkUnlessStopped(
                change->localIp, change->dhcp, Utf8(change->ip), Utf8(change->mask), Utf8(change->gateway),
                &rebootNeeded, [call] { return call->StopAsked(); });
        },
        [this, change] { OnNetworkSet(change->result, change->ip, change->mask, change->gateway); });
}

void DiffNetSegmentForm::OnNetworkSet(int result, const QString& ip, const QString& mask, const QString& gateway)
{
    if (result != DEVICE_OK) {
        // The stored values and the field marks stay as they were.
        m_applyOk = false;
    } else {
        m_ip = ip;
        m_mask = mask;
        m_gateway = gateway;
        for (QLineEdit* edit : {m_ipaddressLineEdit, m_subNetMaskLineEdit, m_defaultGatewayLineEdit}) {
            edit->setStyleSheet(m_unchangedStyle);
        }
    }
    ShowMessageBox(nullptr, m_applyOk ? Text(QT_TRANSLATE_NOOP("DiffNetForm", "Network has been changed."))
                                      : Text(QT_TRANSLATE_NOOP("DiffNetForm", "Network Setting Failed.")));
}

void DiffNetSegmentForm::OnApplyBtnClicked()
{
    if (m_device == nullptr || m_call.IsRunning()) {
        return;
    }
    // Only a failed set clears it, so each click starts out as a success.
    m_applyOk = true;
    if (!IsContentComplete()) {
        return;
    }
    ApplyNetwork();
}
