#pragma once

#include "BaseSettingTab.h"

// Placeholder for the batch NTP and time-zone tab, to be filled in.
class BatchNTPForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit BatchNTPForm(QWidget* parent = nullptr);
    ~BatchNTPForm() override;
};
