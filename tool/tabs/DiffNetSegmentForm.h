#pragma once

#include <QString>

#include "BaseSettingTab.h"
#include "CameraCall.h"
#include "ITranslatorWidget.h"
#include "ui_DiffNetSegmentForm.h"

// The network tab of a camera on another subnet: DHCP or a static address,
// mask and gateway, sent by the multicast address assignment. It never reads
// the camera's addressing; it shows what was typed and marks in red what
// differs from the values last set.
class DiffNetSegmentForm : public BaseSettingTab, public Ui_DiffNetForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit DiffNetSegmentForm(QWidget* parent = nullptr);
    ~DiffNetSegmentForm() override;

    void Retranslate() override;

public slots:
    void OnDHCPCheckBoxToggled(bool checked);
    void OnApplyBtnClicked();
    void OnIPAddressEdit(const QString& text);
    void OnNetMaskEdit(const QString& text);
    void OnGateWayEdit(const QString& text);

private:
    // True with DHCP or all three fields filled; otherwise says so and gives false.
    bool IsContentComplete();
    // Sends the typed values; OnNetworkSet shows the answer.
    void ApplyNetwork();
    void OnNetworkSet(int result, const QString& ip, const QString& mask, const QString& gateway);
    void MarkEdit(QLineEdit* edit, const QString& setValue);

    QString m_ip;
    QString m_mask;
    QString m_gateway;
    bool m_applyOk = true;
    bool m_formReady = false;
    CameraCall m_call;
};
