#include "SetDeviceInfoForm.h"

#include "SettingTabManager.h"

SetDeviceInfoForm::SetDeviceInfoForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_DEVICE_INFO, this);
}

SetDeviceInfoForm::~SetDeviceInfoForm() = default;
