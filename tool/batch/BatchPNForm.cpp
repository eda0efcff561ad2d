#include "BatchPNForm.h"

#include "SettingTabManager.h"

BatchPNForm::BatchPNForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_BATCH_PN, this);
}

BatchPNForm::~BatchPNForm() = default;
