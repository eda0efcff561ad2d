#pragma once

#include "BaseSettingForm.h"

// Placeholder for the batch page, to be filled in.
class BatchSettingForm : public BaseSettingForm {
    Q_OBJECT

public:
    explicit BatchSettingForm(QWidget* parent = nullptr);
    ~BatchSettingForm() override;
};
