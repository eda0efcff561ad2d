#pragma once

#include <QWidget>

#include <vector>

#include "BaseSettingForm.h"
#include "ui_SettingForm.h"

class IDevice;

// A device-table page for the tests: the single-device page's form with its
// five columns (or the batch page's seven, with multi-selection), recording
// what the base asks of a page.
class TablePage : public BaseSettingForm {
    Q_OBJECT

public:
    explicit TablePage(int columns = 5);

    void OnCurrentDeviceChanged(IDevice* device) override;
    void InitTableColumns() override;
    void UpdateDeviceRow(IDevice* device) override;
    void ResetSelectAll() override;

    Ui_SettingForm m_ui;
    std::vector<IDevice*> m_currentDevices; // OnCurrentDeviceChanged, in order
    std::vector<IDevice*> m_markedRows;     // UpdateDeviceRow, in order
    int m_selectAllResets = 0;

private:
    const int m_columns;
};
