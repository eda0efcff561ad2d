#pragma once

#include "BaseSettingTab.h"

// Placeholder for the network tab of a camera on another subnet, to be filled in.
class DiffNetSegmentForm : public BaseSettingTab {
    Q_OBJECT

public:
    explicit DiffNetSegmentForm(QWidget* parent = nullptr);
    ~DiffNetSegmentForm() override;
};
