#include "SettingForm.h"

#include <QTableWidget>

#include "CameraIconState.h"
#include "IDevice.h"
#include "QCameraConnectedStateWidget.h"
#include "SettingTabManager.h"
#include "SdkText.h"

namespace {

constexpr int kStateColumn = 1;
constexpr int kIpColumn = 4;
constexpr int kColumnCount = 5;
constexpr int kSameNetPage = 0;
constexpr int kDiffNetPage = 1;

} // namespace

SettingForm::SettingForm(QWidget* parent) : BaseSettingForm(parent), m_sameNetForm(this)
{
    setupUi(this);
    m_stackWidget->insertWidget(kSameNetPage, &m_sameNetForm);
    m_stackWidget->insertWidget(kDiffNetPage, &m_diffNetForm);
    m_stackWidget->setCurrentIndex(kSameNetPage);
    m_setPreBtn->setEnabled(false);
    Init(m_setTable, m_lblPage, m_setPreBtn, m_setNextBtn, m_leftTableWidget);
}

SettingForm::~SettingForm()
{
    // The two forms are members: they leave the stack before it is destroyed.
    m_stackWidget->removeWidget(&m_sameNetForm);
    m_stackWidget->removeWidget(&m_diffNetForm);
}

void SettingForm::Retranslate() { retranslateUi(this); }

void SettingForm::ShowCurrentTab()
{
    if (m_stackWidget->currentIndex() == kSameNetPage) {
        m_sameNetForm.ShowCurrentTab();
    } else {
        SettingTabManager::GetInstance()->SwitchTab(SETTING_TAB_DIFF_NETWORK);
    }
}

void SettingForm::OnCurrentDeviceChanged(IDevice* device)
{
    if (device == nullptr) {
        return;
    }
    SettingTabManager::GetInstance()->SetCurrentDevice(device);
    if (device->GetMulticastMode()) {
        m_stackWidget->setCurrentWidget(&m_diffNetForm);
        SettingTabManager::GetInstance()->SwitchTab(SETTING_TAB_DIFF_NETWORK);
    } else {
        m_stackWidget->setCurrentWidget(&m_sameNetForm);
        m_sameNetForm.ShowCurrentTab();
    }
}

void SettingForm::ReloadTable()
{
    BaseSettingForm::ReloadTable();
    // The rows come back without a selection.
    OnNoDeviceSelected();
}

void SettingForm::OnNoDeviceSelected()
{
    // Only the camera of the selected row may be shown and changed: the
    // registry forgets the last one, so that no tab button brings it back,
    // and the tab shown lets go of it and shows none until a row is chosen.
    SettingTabManager* tabs = SettingTabManager::GetInstance();
    if (isVisible()) {
        tabs->ClearCurrentDevice();
        ShowCurrentTab();
    } else {
        tabs->ForgetDevice();
    }
}

void SettingForm::InitTableColumns()
{
    m_table->setColumnCount(kColumnCount);
    FitColumnsToHeader();
    InitNumberColumn();
    InitHeaderStyle();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
}

void SettingForm::UpdateDeviceRow(IDevice* device)
{
    if (device == nullptr) {
        return;
    }
    const QList<QTableWidgetItem*> found = m_table->findItems(FromUtf8(device->GetMAC()), Qt::MatchExactly);
    if (found.isEmpty()) {
        return;
    }
    const int row = found.first()->row();
    m_table->setItem(row, kIpColumn, new QTableWidgetItem(FromUtf8(device->GetIP())));
    if (auto* state = qobject_cast<QCameraConnectedStateWidget*>(m_table->cellWidget(row, kStateColumn))) {
        state->SetState(CAMERA_ICON_REBOOT);
    }
}
