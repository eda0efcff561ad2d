#pragma once

#include <QString>

#include <string>

#include "BaseSettingTab.h"
#include "CameraCall.h"
#include "IDevice.h"
#include "ITranslatorWidget.h"
#include "ui_SetNetworkForm.h"

class QLineEdit;

// The network tab of the single-device container: DHCP or a static address,
// mask and gateway, and the DNS servers. Apply sends the DNS change first and
// the address change second, each only when it differs from what the camera
// reported; an address change that the camera took or that restarts it is
// announced with SigDeviceReboot.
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
    // What one Apply sends and what the camera answered.
    struct NetworkChange {
        IDevice* device = nullptr;
        bool dnsChanged = false;
        bool networkChanged = false;
        bool dnsFromDhcp = false;
        QString dns1;
        QString dns2;
        bool dhcp = false;
        QString ip;
        QString mask;
        QString gateway;
        std::string localIp;
        int dnsResult = DEVICE_OK;
        int networkResult = DEVICE_OK;
        bool rebootNeeded = false;
    };
    // On the worker: the requests, DNS first.
    static void SendChange(NetworkChange& change);
    // On the GUI thread: the answers, in the same order, then the message.
    void OnChangeSent(const NetworkChange& change);
    void ApplyDnsResult(const NetworkChange& change, bool shown);
    void ApplyNetworkResult(const NetworkChange& change, bool shown);
    static QString Translate(const char* text);

    QString m_ip;
    QString m_mask;
    QString m_gateway;
    QString m_dns1;
    QString m_dns2;
    bool m_dhcp = false;
    bool m_dnsFromDhcp = false;
    bool m_applyOk = true; // no step of the running Apply has failed
    CameraCall m_call;
};
