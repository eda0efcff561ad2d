#pragma once

#include <QString>
#include <QTableWidgetSelectionRange>

#include "BaseSettingForm.h"
#include "BatchNTPForm.h"
#include "BatchNetworkForm.h"
#include "BatchPNForm.h"
#include "BatchUpgradeForm.h"
#include "ITranslatorWidget.h"
#include "ui_BatchSettingForm.h"

class QPushButton;

// The batch page: the device table with multi-selection beside four tabs, each
// of which changes every selected camera at once, chosen by four flat buttons.
class BatchSettingForm : public BaseSettingForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit BatchSettingForm(QWidget* parent = nullptr);
    ~BatchSettingForm() override;

    void InitTableColumns() override;
    void UpdateDeviceRow(IDevice* device) override;
    void ResetSelectAll() override;
    void OnCurrentDeviceChanged(IDevice* device) override;
    void SelectFirstRowDevice() override;

    void Retranslate() override;

    BatchNetworkForm& NetworkTab() { return m_batchNetworkForm; }

public slots:
    void OnNetworkBtnClicked();
    void OnNTPBtnClicked();
    void OnPNClicked();
    void OnUpgradeBtnClicked();
    void OnSelectCheckBoxToggled(bool checked);

private:
    // Shows the tab and marks its button as the selected one.
    void ShowTab(QWidget* tab, QPushButton* button);
    // The "Format" caption as wide as its text, "Version" the rest, and
    // columns 5 and 6 under them.
    void FitRightHeader();

    Ui_BatchSettingForm m_ui;
    BatchNetworkForm m_batchNetworkForm;
    BatchNTPForm m_batchNTPForm;
    BatchPNForm m_batchPNForm;
    BatchUpgradeForm m_batchUpgradeForm;
    QTableWidgetSelectionRange m_selectAllRange;
    QString m_selectedTabStyle;
    QString m_tabStyle;
};
