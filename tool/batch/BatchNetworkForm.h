#pragma once

#include "BaseSettingTab.h"

// Placeholder for the batch network tab, to be filled in.
class BatchNetworkForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit BatchNetworkForm(QWidget* parent = nullptr);
    ~BatchNetworkForm() override;
};
