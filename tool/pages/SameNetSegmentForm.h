#pragma once

#include <QString>
#include <QWidget>

#include "ITranslatorWidget.h"
#include "SetDeviceInfoForm.h"
#include "SetNetworkForm.h"
#include "SetUpgradeForm.h"
#include "SetVideoForm.h"
#include "ui_SameNetForm.h"

class QPushButton;

// The tabs of a camera on the local subnet: device information, live video,
// network and upgrade, behind four buttons. The stack index of each tab is
// its number in SettingTabManager, so the tab the user chose last is the one
// the registry switches to.
class SameNetSegmentForm : public QWidget, public Ui_SameNetForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit SameNetSegmentForm(QWidget* parent = nullptr);
    ~SameNetSegmentForm() override;

    // The registry switches to the tab the container shows.
    void ShowCurrentTab();

    void Retranslate() override;

    const QString& SelectedButtonStyle() const { return m_selectedBtnStyle; }
    const QString& NormalButtonStyle() const { return m_normalBtnStyle; }

private slots:
    void OnBtnSetDeviceInfoClicked();
    void OnVideoBtnClicked();
    void OnNetworkBtnClicked();
    void OnUpgradeBtnClicked();

private:
    void ShowTab(int id, QPushButton* button);

    SetVideoForm m_videoTab;
    SetNetworkForm m_networkTab;
    SetUpgradeForm m_upgradeTab;
    SetDeviceInfoForm m_deviceInfoTab;
    QString m_selectedBtnStyle;
    QString m_normalBtnStyle;
};
