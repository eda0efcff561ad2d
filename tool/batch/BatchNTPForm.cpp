#include "BatchNTPForm.h"

BatchNTPForm::BatchNTPForm(QWidget* parent) : BaseSettingTab(parent) {}

BatchNTPForm::~BatchNTPForm() = default;
