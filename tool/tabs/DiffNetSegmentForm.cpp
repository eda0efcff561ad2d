#include "DiffNetSegmentForm.h"

#include "SettingTabManager.h"

DiffNetSegmentForm::DiffNetSegmentForm(QWidget* parent) : BaseSettingTab(parent)
{
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_DIFF_NETWORK, this);
}

DiffNetSegmentForm::~DiffNetSegmentForm() = default;
