#pragma once

#include "BaseSettingTab.h"

// Placeholder for the batch upgrade tab, to be filled in.
class BatchUpgradeForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit BatchUpgradeForm(QWidget* parent = nullptr);
    ~BatchUpgradeForm() override;
};
