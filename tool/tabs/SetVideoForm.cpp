#include "SetVideoForm.h"

#include "SettingTabManager.h"

SetVideoForm::SetVideoForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_VIDEO, this);
}

SetVideoForm::~SetVideoForm() = default;
