#pragma once

#include "BaseSettingTab.h"

// Placeholder for the network tab, to be filled in.
class SetNetworkForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit SetNetworkForm(QWidget* parent = nullptr);
    ~SetNetworkForm() override;
};
