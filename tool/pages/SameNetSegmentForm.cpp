/*
 * Shows one camera's settings as four tabs in a stacked container, each behind a button. Every
 * tab's stack index is its SettingTabManager number, so each switch passes the same id to both the
 * container and the registry. The pressed button gets the selected style and the other three the
 * normal one. ShowCurrentTab lets an outer page resync the registry with whichever tab is already
 * shown.
 */
#include "SameNetSegmentForm.h"

#include <QPushButton>

#include "SettingTabManager.h"

SameNetSegmentForm::SameNetSegmentForm(QWidget* parent)
    : QWidget(parent),
      m_selectedBtnStyle(QStringLiteral("background-color:rgb(255,255,255);                      "
                                        "pressed{background-color:rgb(255,255,255);};                      "
                                        "border:none;color:black;font-size:11px;                      "
                                        "font-weight:bold;")),
      m_normalBtnStyle(QStringLiteral("background-color:#c8c8c8;                        "
                                      "pressed{background-color:rgb(255,255,255);};                        "
                                      "border:none;border-bottom:1px solid #a0a0a0;                        "
                                      "color:black;font-size:11px;                        "
                                      "font-weight:normal;"))
{
    setupUi(this);
    // Each insert uses the tab's registry number as the index, so this order of insertions makes
    // the stack index equal that number.
    m_setStackedWidget->insertWidget(SETTING_TAB_DEVICE_INFO, &m_deviceInfoTab);
    m_setStackedWidget->insertWidget(SETTING_TAB_VIDEO, &m_videoTab);
    m_setStackedWidget->insertWidget(SETTING_TAB_NETWORK, &m_networkTab);
    m_setStackedWidget->insertWidget(SETTING_TAB_UPGRADE, &m_upgradeTab);
    m_setStackedWidget->setCurrentIndex(SETTING_TAB_DEVICE_INFO);
    // The styles start in step with the device-info tab shown.
    m_btnSetDevice->setStyleSheet(m_selectedBtnStyle);
    for (QPushButton* button : {m_setVideoBtn, m_setNetworkBtn, m_setUpgradeBtn}) {
        button->setStyleSheet(m_normalBtnStyle);
    }
    // String-based connections are resolved by name at run time, so a renamed slot fails only with
    // a runtime warning.
    connect(m_btnSetDevice, SIGNAL(clicked()), this, SLOT(OnBtnSetDeviceInfoClicked()));
    connect(m_setVideoBtn, SIGNAL(clicked()), this, SLOT(OnVideoBtnClicked()));
    connect(m_setNetworkBtn, SIGNAL(clicked()), this, SLOT(OnNetworkBtnClicked()));
    connect(m_setUpgradeBtn, SIGNAL(clicked()), this, SLOT(OnUpgradeBtnClicked()));
}

SameNetSegmentForm::~SameNetSegmentForm()
{
    // The tabs are members: they leave the stack before it is destroyed.
    for (QWidget* tab : std::initializer_list<QWidget*>{&m_deviceInfoTab, &m_upgradeTab, &m_networkTab, &m_videoTab}) {
        m_setStackedWidget->removeWidget(tab);
    }
}

// Reapplies the form's texts in the current language.
void SameNetSegmentForm::Retranslate() { retranslateUi(this); }

void SameNetSegmentForm::ShowCurrentTab()
{
    const int index = m_setStackedWidget->currentIndex();
    // The range keeps out -1, which currentIndex returns for an empty stack, and any index outside
    // the four tabs.
    if (index >= SETTING_TAB_DEVICE_INFO && index <= SETTING_TAB_UPGRADE) {
        SettingTabManager::GetInstance()->SwitchTab(index);
    }
}

void SameNetSegmentForm::ShowTab(int id, QPushButton* button)
{
    // The container and the registry switch with the same id, keeping the shown tab and the
    // registry's tab the same.
    m_setStackedWidget->setCurrentIndex(id);
    SettingTabManager::GetInstance()->SwitchTab(id);
    // All four buttons are restyled, so exactly the one passed in looks selected.
    for (QPushButton* other : {m_btnSetDevice, m_setVideoBtn, m_setNetworkBtn, m_setUpgradeBtn}) {
        other->setStyleSheet(other == button ? m_selectedBtnStyle : m_normalBtnStyle);
    }
}

// Each button passes itself, so ShowTab highlights the one clicked.
void SameNetSegmentForm::OnBtnSetDeviceInfoClicked() { ShowTab(SETTING_TAB_DEVICE_INFO, m_btnSetDevice); }

void SameNetSegmentForm::OnVideoBtnClicked() { ShowTab(SETTING_TAB_VIDEO, m_setVideoBtn); }

void SameNetSegmentForm::OnNetworkBtnClicked() { ShowTab(SETTING_TAB_NETWORK, m_setNetworkBtn); }

void SameNetSegmentForm::OnUpgradeBtnClicked() { ShowTab(SETTING_TAB_UPGRADE, m_setUpgradeBtn); }
