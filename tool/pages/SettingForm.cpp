#include "SettingForm.h"

SettingForm::SettingForm(QWidget* parent) : BaseSettingForm(parent) {}

SettingForm::~SettingForm() = default;

void SettingForm::ShowCurrentTab() {}
