#pragma once

#include <QString>

#include "BaseSettingTab.h"
#include "CameraCall.h"
#include "ITranslatorWidget.h"
#include "ui_SetDeviceInfoForm.h"

// The first tab of the single-device container: the camera's name (which the
// user may change), firmware version and video standard, and a button that
// opens the camera's own web page in the user's browser.
class SetDeviceInfoForm : public BaseSettingTab, public ITranslatorWidget, public Ui_SetDeviceInfoForm {
    Q_OBJECT

public:
    // The longest name sent, in bytes of UTF-8: one host name label.
    static constexpr int kMaxNameBytes = 63;

    explicit SetDeviceInfoForm(QWidget* parent = nullptr);
    ~SetDeviceInfoForm() override;

    void Retranslate() override;

protected:
    void LoadDevice() override;

private slots:
    void OnSaveDeviceInfo();
    void OnOpenBrowser();
    void OnHonstNameEdit(const QString& text);

private:
    void AlignLabels();
    void ShowApplyEnabled(bool enabled);
    void OnHostnameSet(IDevice* device, const QString& name, int result);

    QString m_deviceName; // as the camera reported it, or as last set
    QString m_applyEnabledStyle;
    QString m_applyDisabledStyle;
    CameraCall m_call;
};
