#include "BatchNetworkForm.h"

#include "SettingTabManager.h"

BatchNetworkForm::BatchNetworkForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_BATCH_NETWORK, this);
}

BatchNetworkForm::~BatchNetworkForm() = default;
