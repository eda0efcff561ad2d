#pragma once

#include "BaseSettingForm.h"
#include "DiffNetSegmentForm.h"
#include "ITranslatorWidget.h"
#include "SameNetSegmentForm.h"
#include "ui_SettingForm.h"

class IDevice;

// The main window's single-device page: the paged device table on the left,
// single selection, and on the right the settings of the selected camera: the
// tab container for a camera on the local subnet, the other-subnet network
// tab for one reached by multicast.
class SettingForm : public BaseSettingForm, public Ui_SettingForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit SettingForm(QWidget* parent = nullptr);
    ~SettingForm() override;

    // The registry switches to the tab the page shows.
    void ShowCurrentTab();

    void ReloadTable() override;
    void OnCurrentDeviceChanged(IDevice* device) override;
    void OnNoDeviceSelected() override;
    void InitTableColumns() override;
    void UpdateDeviceRow(IDevice* device) override;

    void Retranslate() override;

private:
    DiffNetSegmentForm m_diffNetForm;
    SameNetSegmentForm m_sameNetForm;
};
