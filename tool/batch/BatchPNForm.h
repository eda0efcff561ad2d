#pragma once

#include "BaseSettingTab.h"

// Placeholder for the batch video-standard tab, to be filled in.
class BatchPNForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit BatchPNForm(QWidget* parent = nullptr);
    ~BatchPNForm() override;
};
