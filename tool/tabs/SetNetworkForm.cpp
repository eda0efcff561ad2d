#include "SetNetworkForm.h"

#include "SettingTabManager.h"

SetNetworkForm::SetNetworkForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_NETWORK, this);
}

SetNetworkForm::~SetNetworkForm() = default;
