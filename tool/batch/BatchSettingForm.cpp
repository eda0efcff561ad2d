#include "BatchSettingForm.h"

BatchSettingForm::BatchSettingForm(QWidget* parent) : BaseSettingForm(parent) {}

BatchSettingForm::~BatchSettingForm() = default;
