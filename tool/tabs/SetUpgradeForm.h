#pragma once

#include "BaseSettingTab.h"

// Placeholder for the firmware upgrade tab, to be filled in.
class SetUpgradeForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit SetUpgradeForm(QWidget* parent = nullptr);
    ~SetUpgradeForm() override;
};
