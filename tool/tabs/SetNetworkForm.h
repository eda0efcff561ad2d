#pragma once

#include <QString>

#include "BaseSettingTab.h"
#include "ITranslatorWidget.h"
#include "ui_SetNetworkForm.h"

class QLineEdit;

// The network tab of the single-device container: DHCP or a static address,
// mask and gateway, and the DNS servers. Apply sends the DNS change first and
// the address change second, each only when it differs from what the camera
// reported; an address change that restarts the camera is announced with
// SigDeviceReboot.
class SetNetworkForm : public BaseSettingTab, public Ui_SetworkForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit SetNetworkForm(QWidget* parent = nullptr);
    ~SetNetworkForm() override;

    void Retranslate() override;

protected:
    void LoadDevice() override;

private slots:
    void OnDHCPCheckBoxToggled(bool checked);
    void OnDNSCheckBoxToggled(bool checked);
    void OnApplyBtnClicked();
    void OnIPAddressEdit(const QString& text);
    void OnNetMaskEdit(const QString& text);
    void OnGateWayEdit(const QString& text);
    void OnPrimaryDNSEdit(const QString& text);
    void OnSecondDNSEdit(const QString& text);

private:
    void AlignLabels();
    void ReadDeviceSettings();
    void ShowStoredSettings();
    void MarkEdit(QLineEdit* edit, const QString& text, const QString& stored);
    bool IsNetworkChanged() const;
    bool IsDnsChanged() const;
    // The first fault of the texts that Apply would send, as a message; empty
    // when they may be sent. The field at fault is marked.
    QString CheckInput();
    void ApplyDns();
    void ApplyNetwork();
    static void ShowTip(QWidget* parent, const QString& text);
    static QString Translate(const char* text);

    QString m_ip;
    QString m_mask;
    QString m_gateway;
    QString m_dns1;
    QString m_dns2;
    bool m_dhcp = false;
    bool m_dnsFromDhcp = false;
    bool m_applyOk = true; // no step of the running Apply has failed
};
