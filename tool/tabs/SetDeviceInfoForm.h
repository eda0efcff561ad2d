#pragma once

#include "BaseSettingTab.h"

// Placeholder for the device information tab, to be filled in.
class SetDeviceInfoForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit SetDeviceInfoForm(QWidget* parent = nullptr);
    ~SetDeviceInfoForm() override;
};
