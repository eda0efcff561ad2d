#pragma once

#include "BaseSettingTab.h"

// Placeholder for the live video tab, to be filled in.
class SetVideoForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit SetVideoForm(QWidget* parent = nullptr);
    ~SetVideoForm() override;
};
