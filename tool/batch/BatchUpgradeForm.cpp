#include "BatchUpgradeForm.h"

#include "SettingTabManager.h"

BatchUpgradeForm::BatchUpgradeForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_BATCH_UPGRADE, this);
}

BatchUpgradeForm::~BatchUpgradeForm() = default;
