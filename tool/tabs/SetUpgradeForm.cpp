#include "SetUpgradeForm.h"

#include "SettingTabManager.h"

SetUpgradeForm::SetUpgradeForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_UPGRADE, this);
}

SetUpgradeForm::~SetUpgradeForm() = default;
