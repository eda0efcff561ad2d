/*
 * Builds the batch page. The four tab forms go into the stacked widget as network, NTP, PN,
 * upgrade, and each flat button shows its tab and restyles all four buttons so only its own looks
 * selected. The table from BaseSettingForm gets seven columns in multi-selection mode, and the
 * Select All box selects or clears one page's whole range. UpdateDeviceRow refreshes the row found
 * by a camera's MAC. FitRightHeader splits the right header between the Version and Format
 * captions, sizes columns 5 and 6 to match, and runs again after each retranslation.
 */
#include "BatchSettingForm.h"

#include <QTableWidget>

#include <algorithm>

#include "CameraIconState.h"
#include "IDevice.h"
#include "QCameraConnectedStateWidget.h"
#include "SettingTabManager.h"

namespace {

constexpr int kColumnCount = 7;
constexpr int kVersionColumn = 5;
constexpr int kFormatColumn = 6;
// Columns 5 and 6 share the right header's 121 px; the two captions share
// what is left of it beside the lines and gaps (line, gap, caption, gap,
// line, gap, caption).
constexpr int kRightColumns = 121;
// Example: a Format caption hint of 40 px gives version 65, column 5 at 74 and column 6 at 47. A
// hint of 20 px is raised to 33, giving version 72, column 5 at 81 and column 6 at 40.
constexpr int kRightCaptions = 105;
constexpr int kLeastFormatCaption = 33;
constexpr int kVersionCaptionGaps = 9;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

BatchSettingForm::BatchSettingForm(QWidget* parent)
    : BaseSettingForm(parent),
      m_batchNetworkForm(nullptr),
      m_batchNTPForm(nullptr),
      m_batchPNForm(nullptr),
      m_batchUpgradeForm(nullptr),
      m_selectAllRange(0, 0, kRowsPerPage - 1, kColumnCount - 1),
      m_selectedTabStyle(QStringLiteral("QPushButton{background-color:#ffffff;border:none;color:#000000;"
                                        "font-size:11px;font-weight:bold;}"
                                        "QPushButton:pressed{background-color:#ffffff;}")),
      m_tabStyle(QStringLiteral("QPushButton{background-color:#c8c8c8;border:none;"
                                "border-bottom:1px solid #a0a0a0;color:#000000;font-size:11px;"
                                "font-weight:normal;}"
                                "QPushButton:pressed{background-color:#ffffff;}"))
{
    m_ui.setupUi(this);
    m_ui.m_batchStackedWidget->insertWidget(0, &m_batchNetworkForm);
    m_ui.m_batchStackedWidget->insertWidget(1, &m_batchNTPForm);
    m_ui.m_batchStackedWidget->insertWidget(2, &m_batchPNForm);
    m_ui.m_batchStackedWidget->insertWidget(3, &m_batchUpgradeForm);
    // The network tab is the one shown first.
    ShowTab(&m_batchNetworkForm, m_ui.m_batchSetNetworkBtn);

    connect(m_ui.m_batchSetNetworkBtn, SIGNAL(clicked()), this, SLOT(OnNetworkBtnClicked()));
    connect(m_ui.m_batchSetNTPBtn, SIGNAL(clicked()), this, SLOT(OnNTPBtnClicked()));
    connect(m_ui.m_batchSetPNBtn, SIGNAL(clicked()), this, SLOT(OnPNClicked()));
    connect(m_ui.m_batchSetUpgradeBtn, SIGNAL(clicked()), this, SLOT(OnUpgradeBtnClicked()));
    connect(m_ui.m_selectCheckBox, SIGNAL(toggled(bool)), this, SLOT(OnSelectCheckBoxToggled(bool)));

    Init(m_ui.m_batchSetTable, m_ui.m_batchSetLabel, m_ui.m_batchSetPreBtn, m_ui.m_batchSetNextBtn,
         m_ui.m_leftTableWidget);
    // The page starts on the first page, so there is no previous page.
    m_ui.m_batchSetPreBtn->setEnabled(false);
}

BatchSettingForm::~BatchSettingForm() = default;

void BatchSettingForm::InitTableColumns()
{
    m_table->setColumnCount(kColumnCount);
    FitColumnsToHeader();
    FitRightHeader();
    InitNumberColumn();
    InitHeaderStyle();
    m_table->setSelectionMode(QAbstractItemView::MultiSelection);
}

void BatchSettingForm::ShowTab(QWidget* tab, QPushButton* button)
{
    m_ui.m_batchStackedWidget->setCurrentWidget(tab);
    for (QPushButton* each :
         {m_ui.m_batchSetNetworkBtn, m_ui.m_batchSetNTPBtn, m_ui.m_batchSetPNBtn, m_ui.m_batchSetUpgradeBtn}) {
        each->setStyleSheet(each == button ? m_selectedTabStyle : m_tabStyle);
    }
}

void BatchSettingForm::OnNetworkBtnClicked()
{
    ShowTab(&m_batchNetworkForm, m_ui.m_batchSetNetworkBtn);
    // Only the network tab's switch is also reported to SettingTabManager.
    SettingTabManager::GetInstance()->SwitchTab(SETTING_TAB_BATCH_NETWORK);
}

void BatchSettingForm::OnNTPBtnClicked() { ShowTab(&m_batchNTPForm, m_ui.m_batchSetNTPBtn); }

void BatchSettingForm::OnPNClicked() { ShowTab(&m_batchPNForm, m_ui.m_batchSetPNBtn); }

void BatchSettingForm::OnUpgradeBtnClicked() { ShowTab(&m_batchUpgradeForm, m_ui.m_batchSetUpgradeBtn); }

// Selects or clears the same fixed one-page range, whatever rows it holds.
void BatchSettingForm::OnSelectCheckBoxToggled(bool checked) { m_table->setRangeSelected(m_selectAllRange, checked); }

void BatchSettingForm::ResetSelectAll()
{
    m_ui.m_selectCheckBox->setChecked(false);
    m_ui.m_selectCheckBox->setText(tr("Select All"));
}

void BatchSettingForm::UpdateDeviceRow(IDevice* device)
{
    // The MAC text must equal a cell's text exactly, case included; a camera with no row changes
    // nothing.
    const QList<QTableWidgetItem*> items =
        m_table->findItems(FromUtf8(device->GetMAC()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty()) {
        return;
    }
    const int row = items.first()->row();
    const DeviceBasicInfo* shared = device->GetBasicInfo();
    // Without basic info the format cell is left empty.
    const std::string videoFormat = shared == nullptr ? std::string() : shared->videoFormat;
    // The table takes ownership of each new item and replaces the old one.
    m_table->setItem(row, 4, new QTableWidgetItem(FromUtf8(device->GetIP())));
    m_table->setItem(row, 5, new QTableWidgetItem(FromUtf8(device->GetFirmwareVersion())));
    m_table->setItem(row, 6, new QTableWidgetItem(FromUtf8(videoFormat)));
    // Only a cell widget of that type in column 1 gets the reboot icon; anything else is left
    // alone.
    if (auto* cell = qobject_cast<QCameraConnectedStateWidget*>(m_table->cellWidget(row, 1))) {
        cell->SetState(CAMERA_ICON_REBOOT);
    }
}

// The batch page acts on the selection, not on one current device, so both overrides do nothing.
void BatchSettingForm::OnCurrentDeviceChanged(IDevice*) {}

void BatchSettingForm::SelectFirstRowDevice() {}

void BatchSettingForm::FitRightHeader()
{
    m_ui.label_2->ensurePolished(); // the style sheet's font decides the width
    const int format = std::max(kLeastFormatCaption, m_ui.label_2->sizeHint().width());
    const int version = kRightCaptions - format;
    m_ui.label_2->setFixedWidth(format);
    m_ui.label->setFixedWidth(version);
    m_table->setColumnWidth(kVersionColumn, version + kVersionCaptionGaps);
    m_table->setColumnWidth(kFormatColumn, kRightColumns - version - kVersionCaptionGaps);
}

void BatchSettingForm::Retranslate()
{
    m_ui.retranslateUi(this);
    // Translated captions change width, so the header is fitted again.
    FitRightHeader();
}
