#pragma once

#include "BaseSettingForm.h"

// Placeholder for the single-device page, to be filled in.
class SettingForm : public BaseSettingForm {
    Q_OBJECT

public:
    explicit SettingForm(QWidget* parent = nullptr);
    ~SettingForm() override;
    void ShowCurrentTab();
};
