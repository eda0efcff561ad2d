/*
 * Base of the device-list pages: fills a paged table from the shared device lists, filtered by the
 * header's state and model combos, and turns the selected rows into the global DeviceSelection
 * through their MAC text. All live pages share one search cycle: ResetDevices marks a search
 * running, stops and joins the reboot thread and every page's login thread, clears the lists and
 * drops the calls queued to the pages; HandleSearchFinished prepares the other-segment cameras,
 * restarts the reboot thread and starts the logins, whose end OnHandleAllDevice turns into rows.
 * While a search runs, DevicesUsable is false and the handlers that take device pointers return
 * early.
 */
#include "BaseSettingForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <set>

#include "BaseSettingTab.h"
#include "SettingTabManager.h"
#include "CameraIconState.h"
#include "DeviceLists.h"
#include "DeviceSelection.h"
#include "IDevice.h"
#include "IOrvandelCameraSDK.h"
#include "LoginDevice.h"
#include "QCameraConnectedStateWidget.h"
#include "QTableWidgetLineDelegate.h"
#include "RebootThread.h"
#include "WorkInFlight.h"

namespace {

// The MAC text is what identifies a row's device for the selection and for reboot notices.
constexpr int kMacColumn = 3;
constexpr int kStateColumn = 1;
constexpr int kRowHeight = 29;

// GUI thread only.
std::set<BaseSettingForm*>& LivePages()
{
    // Every constructed page registers here, so ResetDevices can reach each of them.
    static std::set<BaseSettingForm*> pages;
    return pages;
}

// From ResetDevices until the search that follows has finished: the devices
// the pages knew are deleted and the SDK's maps are being filled.
bool& SearchRunning()
{
    // Set by ResetDevices; cleared by HandleSearchFinished or by the last page's destructor.
    static bool running = false;
    return running;
}

// Converts by the string's size rather than up to a terminator.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

int IconStateOf(IDevice* device)
{
    // Logged in: reboot icon when the camera has changed settings, else connected. Not logged in:
    // other-segment icon in multicast mode, else unconnected.
    if (device->IsLoggedIn()) {
        return device->IsChanged() ? CAMERA_ICON_REBOOT : CAMERA_ICON_CONNECTED;
    }
    return device->GetMulticastMode() ? CAMERA_ICON_DIFF : CAMERA_ICON_UNCONNECT;
}

QTableWidgetItem* TextItem(const std::string& text) { return new QTableWidgetItem(FromUtf8(text)); }

} // namespace

BaseSettingForm::BaseSettingForm(QWidget* parent)
    : QWidget(parent),
      m_filterText(tr("All")),
      m_preDisabledIcon(QStringLiteral(":/page/pre_disable")),
      m_preIcon(QStringLiteral(":/page/pre_normal")),
      m_nextDisabledIcon(QStringLiteral(":/page/next_disable")),
      m_nextIcon(QStringLiteral(":/page/next_normal"))
{
    RegisterDeviceMetaType();
    LivePages().insert(this);
    // A queued signal, as every worker hands its results over.
    connect(this, &BaseSettingForm::SigSearchFinished, this, &BaseSettingForm::HandleSearchFinished,
            Qt::QueuedConnection);
}

BaseSettingForm::~BaseSettingForm()
{
    LivePages().erase(this);
    // Releases this page's hold on the login work, if it has one.
    EndLoginWork();
    if (LivePages().empty()) {
        SearchRunning() = false; // no page is left to be told of a search
    }
    // m_connectThread's destructor waits for a login run still active.
}

void BaseSettingForm::ClearPageDevices()
{
    // Both go together: m_devices keeps the order and m_deviceSet keeps it free of duplicates.
    m_devices.clear();
    m_deviceSet.clear();
}

bool BaseSettingForm::DevicesUsable() { return !SearchRunning(); }

void BaseSettingForm::Init(QTableWidget* table, QLabel* pageLabel, QPushButton* preBtn, QPushButton* nextBtn,
                           QWidget* headerWidget)
{
    m_table = table;
    m_pageLabel = pageLabel;
    m_preBtn = preBtn;
    m_nextBtn = nextBtn;
    m_headerWidget = headerWidget;
    if (m_headerWidget != nullptr) {
        // Parented to the table, so it lives exactly as long as the table.
        auto* delegate = new QTableWidgetLineDelegate(m_table);
        // Parented to the table, so it lives exactly as long as the table.
        delegate->setParent(m_table);
        m_table->setItemDelegate(delegate);
        m_table->setIconSize(QSize(28, 28));
        m_tableHeader.SetupUi(m_headerWidget);
        m_tableHeader.ConnectSignals();
        connect(&m_tableHeader, &TableHeaderForm::SigStateChange, this, &BaseSettingForm::OnStateChanged);
        connect(&m_tableHeader, &TableHeaderForm::SigModelChange, this, &BaseSettingForm::OnModelChanged);
        connect(&m_tableHeader, &TableHeaderForm::SigColumnsChanged, this, &BaseSettingForm::FitColumnsToHeader);
    }
    InitTable();
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    // Without an SDK the manager stays null, and every handler that looks up devices checks for
    // that.
    m_deviceManager = sdk == nullptr ? nullptr : sdk->GetDeviceManager();
    ConnectSignals();
}

void BaseSettingForm::InitTable()
{
    // The row count stays fixed at one page; AddDeviceRow fills rows from the top and m_rowCount
    // marks the next free one.
    m_table->setRowCount(kRowsPerPage);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < kRowsPerPage; ++row) {
        m_table->setRowHeight(row, kRowHeight);
    }
    InitTableColumns();
}

void BaseSettingForm::ConnectSignals()
{
    connect(m_preBtn, SIGNAL(clicked()), this, SLOT(OnPreBtnClicked()));
    connect(m_nextBtn, SIGNAL(clicked()), this, SLOT(OnNextBtnClicked()));
    connect(m_table, SIGNAL(itemSelectionChanged()), this, SLOT(OnItemSelectionChanged()));
    connect(&m_connectThread, SIGNAL(SigEndHandleAllDevice()), this, SLOT(OnHandleAllDevice()));
    connect(&g_rebootThread, SIGNAL(SigSingleDeviceFinishRefresh(IDevice*)), this,
            SLOT(OnHandleRebootDevice(IDevice*)));
}

void BaseSettingForm::InitNumberColumn()
{
    for (int row = 0; row < kRowsPerPage; ++row) {
        // Numbers 1 to kRowsPerPage on every page; clearing the table removes them, so each
        // rebuild puts them back.
        auto* item = new QTableWidgetItem(QString::number(row + 1));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_table->setItem(row, 0, item);
    }
}

void BaseSettingForm::InitHeaderStyle() { m_tableHeader.InitStyle(); }

void BaseSettingForm::FitColumnsToHeader()
{
    if (m_table == nullptr) {
        return;
    }
    const std::vector<int>& widths = m_tableHeader.ColumnWidths();
    // Stops at the shorter of the header's widths and the table's columns.
    for (int column = 0; column < static_cast<int>(widths.size()) && column < m_table->columnCount(); ++column) {
        m_table->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
}

bool BaseSettingForm::MatchesFilter(IDevice* device) const
{
    // A filter of 0 takes any state; any other value must equal the camera's connect state.
    if (m_stateFilter != 0 && m_stateFilter != device->GetConnectState()) {
        return false;
    }
    const QComboBox* models = m_tableHeader.ModelCombox();
    if (models == nullptr) {
        return true;
    }
    const int index = models->currentIndex();
    // Index 0 takes every model, 1 takes own models and 2 the others; when 1 or 2 does not match,
    // the model is still compared with the combo's text.
    if (index == 0) {
        return true;
    }
    if (index == 1 || index == 2) {
        const bool own = device->IsOwnModel();
        if ((index == 1) == own) {
            return true;
        }
    }
    return device->GetModel() == models->currentText().toUtf8().toStdString();
}

void BaseSettingForm::AddDeviceRow(IDevice* device)
{
    if (device == nullptr || !MatchesFilter(device)) {
        return;
    }
    // A device is recorded once even when added again, as ShowPage does for the current page.
    if (m_deviceSet.insert(device).second) {
        m_devices.push_back(device);
    }
    // Devices past a full page are counted for paging but get no row.
    if (m_rowCount >= kRowsPerPage) {
        return;
    }
    const DeviceBasicInfo* shared = device->GetBasicInfo();
    // A copy, with default values when the device has no basic info.
    const DeviceBasicInfo info = shared == nullptr ? DeviceBasicInfo() : *shared;
    const int row = m_rowCount;
    m_table->setCellWidget(row, kStateColumn, new QCameraConnectedStateWidget(IconStateOf(device)));
    m_table->setItem(row, 2, TextItem(device->GetModel()));
    m_table->setItem(row, kMacColumn, TextItem(device->GetMAC()));
    m_table->setItem(row, 4, TextItem(device->GetIP()));
    // Only the wider tables have the firmware and video columns.
    if (m_table->columnCount() > 6) {
        m_table->setItem(row, 5, TextItem(info.firmwareVersion));
        m_table->setItem(row, 6, TextItem(info.videoFormat));
    }
    ++m_rowCount;
}

void BaseSettingForm::FillRows()
{
    // clear drops every item, so the number column is rebuilt before the rows.
    m_table->clear();
    m_rowCount = 0;
    InitNumberColumn();
    const QComboBox* states = m_tableHeader.StateCombox();
    // The state filter is read once per fill; a missing combo means any state.
    m_stateFilter = states == nullptr ? 0 : states->currentIndex();
    for (IDevice* device : DeviceListsSnapshot()) {
        AddDeviceRow(device);
    }
}

void BaseSettingForm::UpdatePageCount()
{
    const int count = static_cast<int>(m_devices.size());
    // Rounds up: with R rows per page, R + 1 devices make 2 pages; no device still makes 1 page,
    // so the label reads 1/1.
    m_pageCount = count == 0 ? 1 : (count + kRowsPerPage - 1) / kRowsPerPage;
}

void BaseSettingForm::UpdatePageLabel() { m_pageLabel->setText(QStringLiteral("%1/%2").arg(m_page).arg(m_pageCount)); }

void BaseSettingForm::UpdatePageButtons()
{
    // Disables first and enables after, so on page 1 of 1 both buttons stay disabled.
    if (m_page == 1) {
        m_preBtn->setEnabled(false);
        m_preBtn->setIcon(m_preDisabledIcon);
    }
    if (m_page == m_pageCount) {
        m_nextBtn->setEnabled(false);
        m_nextBtn->setIcon(m_nextDisabledIcon);
    }
    if (m_page > 1) {
        m_preBtn->setEnabled(true);
        m_preBtn->setIcon(m_preIcon);
    }
    if (m_page < m_pageCount) {
        m_nextBtn->setEnabled(true);
        m_nextBtn->setIcon(m_nextIcon);
    }
}

void BaseSettingForm::RebuildFromLists()
{
    ClearPageDevices();
    // A rebuild always returns to the first page.
    m_page = 1;
    FillRows();
    UpdatePageCount();
    UpdatePageLabel();
    UpdatePageButtons();
}

void BaseSettingForm::ReloadTable()
{
    if (m_table == nullptr) {
        return; // a page without its table yet has no rows to rebuild
    }
    RebuildFromLists();
    ResetSelectAll();
}

void BaseSettingForm::OnStateChanged(int) { RebuildFromLists(); }

void BaseSettingForm::OnModelChanged(int) { RebuildFromLists(); }

void BaseSettingForm::OnHandleAllDevice()
{
    // The login run has ended: its hold is released and the rows of the cameras now in the lists
    // are appended.
    EndLoginWork();
    for (IDevice* device : DeviceListsSnapshot()) {
        AddDeviceRow(device);
    }
    UpdatePageCount();
    UpdatePageLabel();
    UpdatePageButtons();
    emit sigSearchReady();
}

void BaseSettingForm::ShowPage()
{
    ResetSelectAll();
    m_table->clear();
    m_rowCount = 0;
    const size_t first = static_cast<size_t>(m_page - 1) * kRowsPerPage;
    // Page 2 covers indexes R to 2R - 1, clamped to the list's end.
    const size_t end = std::min(static_cast<size_t>(m_page) * kRowsPerPage, m_devices.size());
    // AddDeviceRow appends only devices it does not hold, so walking a copy
    // keeps the slice stable.
    const std::vector<IDevice*> devices = m_devices;
    for (size_t i = first; i < end; ++i) {
        AddDeviceRow(devices[i]);
    }
}

void BaseSettingForm::OnPreBtnClicked()
{
    if (m_page <= 1) {
        return;
    }
    --m_page;
    ShowPage();
    UpdatePageCount();
    UpdatePageLabel();
    UpdatePageButtons();
    // ShowPage cleared the table, so the row numbers are put back.
    InitNumberColumn();
}

void BaseSettingForm::OnNextBtnClicked()
{
    if (m_page >= m_pageCount) {
        return;
    }
    ++m_page;
    ShowPage();
    UpdatePageCount();
    UpdatePageLabel();
    UpdatePageButtons();
    InitNumberColumn();
}

void BaseSettingForm::OnItemSelectionChanged()
{
    UpdateSelection();
    // Disconnected around the deselection, so the change it makes does not call this slot again.
    disconnect(m_table, SIGNAL(itemSelectionChanged()), this, SLOT(OnItemSelectionChanged()));
    DeselectEmptyRows();
    connect(m_table, SIGNAL(itemSelectionChanged()), this, SLOT(OnItemSelectionChanged()));
}

void BaseSettingForm::UpdateSelection()
{
    DeviceSelection* selection = DeviceSelection::GetInstance();
    selection->Clear();
    if (!DevicesUsable() || m_deviceManager == nullptr) {
        return;
    }
    bool first = true;
    // Only the MAC cell of each selected row is used; the first device found becomes the current
    // one.
    for (const QTableWidgetItem* item : m_table->selectedItems()) {
        if (item->column() != kMacColumn) {
            continue;
        }
        // Rows whose MAC the manager no longer knows are skipped.
        IDevice* device = m_deviceManager->FindDevice(item->text().toUtf8().toStdString());
        if (device == nullptr) {
            continue;
        }
        if (first) {
            OnCurrentDeviceChanged(device);
            first = false;
        }
        selection->AddDevice(device);
    }
    // No selected row named a known device.
    if (first) {
        OnNoDeviceSelected();
    }
}

void BaseSettingForm::DeselectEmptyRows()
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            // A row without a MAC item is empty; it is deselected across every column.
            if (m_table->item(row, kMacColumn) == nullptr) {
                m_table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, m_table->columnCount() - 1), false);
            }
        }
    }
}

void BaseSettingForm::SelectFirstRowDevice()
{
    DeviceSelection* selection = DeviceSelection::GetInstance();
    selection->Clear();
    if (m_table == nullptr || m_rowCount <= 0 || !DevicesUsable() || m_deviceManager == nullptr) {
        return;
    }
    // The first row's MAC names the device to select.
    const QTableWidgetItem* item = m_table->item(0, kMacColumn);
    IDevice* device = item == nullptr ? nullptr : m_deviceManager->FindDevice(item->text().toUtf8().toStdString());
    if (device != nullptr) {
        selection->AddDevice(device);
        OnCurrentDeviceChanged(device);
    }
}

void BaseSettingForm::OnHandleRebootDevice(IDevice* device)
{
    // A notice queued before a search may carry a deleted device: compare the
    // pointer with the current lists before calling it.
    if (device == nullptr || m_table == nullptr || !DevicesUsable() || !IsListedDevice(device)) {
        return;
    }
    // The whole table is searched for the exact MAC; the first match's row holds the state cell.
    const QList<QTableWidgetItem*> items =
        m_table->findItems(FromUtf8(device->GetMAC()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty()) {
        return;
    }
    auto* cell = qobject_cast<QCameraConnectedStateWidget*>(m_table->cellWidget(items.first()->row(), kStateColumn));
    if (cell != nullptr) {
        cell->SetState(CAMERA_ICON_CONNECTED);
    }
}

// Goes through the queued connection made in the constructor, so the handling runs from the page's
// event loop.
void BaseSettingForm::OnSearchFinished() { emit SigSearchFinished(); }

void BaseSettingForm::HandleSearchFinished()
{
    // Cleared first, so the checks of DevicesUsable below pass again.
    SearchRunning() = false;
    UpdateModelList();
    const DeviceMap* map =
        m_deviceManager == nullptr ? nullptr : m_deviceManager->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT);
    if (map != nullptr) {
        // No login gives these cameras the account: the readdress datagram
        // carries what they hold, which the account read at start must be.
        const LoginCredentials account = CurrentLoginCredentials();
        // The map is copied before the loop walks it.
        const DeviceMap devices = *map;
        for (const auto& entry : devices) {
            IDevice* device = entry.second;
            if (device == nullptr) {
                continue;
            }
            device->SetUserName(account.userName);
            device->SetPassword(account.password);
            device->SetMulticastMode(true);
            device->SetConnectState(CONNECT_STATE_DIFF_SEGMENT);
            // The shared other-segment list is appended under its lock, one device at a time.
            std::lock_guard<std::mutex> lock(g_deviceListMutex);
            g_diffSegmentDevices.push_back(device);
        }
    }
    // Started again after ResetDevices stopped it.
    g_rebootThread.Start();
    ConnectDevices();
}

void BaseSettingForm::ConnectDevices()
{
    if (m_table == nullptr || !DevicesUsable()) {
        return;
    }
    // Clearing the contents drops the selection without telling, so the page is told there is
    // none.
    if (m_rowCount > 0) {
        // Clearing the contents drops the selection without telling.
        m_table->clearContents();
        m_rowCount = 0;
        InitNumberColumn();
        OnNoDeviceSelected();
    }
    ClearPageDevices();
    m_page = 1;
    const DeviceMap* map =
        m_deviceManager == nullptr ? nullptr : m_deviceManager->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT);
    // The login thread gets its own copy of the same-segment map, or an empty one without a
    // manager.
    m_connectThread.SetDeviceMap(map == nullptr ? DeviceMap() : *map);
    m_connectThread.Start();
    // A Refresh or a close stops handing out cameras and waits, off the GUI
    // thread, for the logins already sent.
    if (m_loginWorkId == 0) {
        m_loginWorkId = WorkInFlight::Instance().Begin([this] { m_connectThread.Stop(); });
    }
}

void BaseSettingForm::EndLoginWork() { WorkInFlight::Instance().EndHeld(m_loginWorkId); }

void BaseSettingForm::ForgetDevices()
{
    // Asks the login thread to stop without waiting; ResetDevices joins it afterwards.
    m_connectThread.Stop();
    ClearPageDevices();
    m_page = 1;
    m_pageCount = 1;
    if (m_preBtn != nullptr) {
        m_preBtn->setEnabled(false);
    }
    // Page 1 of 1: nothing to page to until the rows of the next search appear.
    if (m_nextBtn != nullptr) {
        m_nextBtn->setEnabled(false);
    }
}

void BaseSettingForm::ResetDevices()
{
    if (m_table == nullptr) {
        return;
    }
    // Set before anything is stopped, so every handler that runs during the reset treats devices
    // as unusable.
    SearchRunning() = true;
    g_rebootThread.Stop();
    // Every page is asked to stop before any thread is joined.
    for (BaseSettingForm* page : LivePages()) {
        page->ForgetDevices();
    }
    // The device calls of both threads end within the SDK's own time-outs.
    // Once they are joined nothing records a device in the lists any more,
    // and no notice about an old device can still be posted.
    g_rebootThread.JoinWithoutLimit();
    for (BaseSettingForm* page : LivePages()) {
        page->m_connectThread.JoinWithoutLimit();
        page->EndLoginWork(); // its end notice is dropped below
    }
    g_rebootThread.ClearDevices();
    ClearDeviceLists();
    DeviceSelection::GetInstance()->Clear();
    SettingTabManager::GetInstance()->ForgetDevice();
    BaseSettingTab::ForgetAllDevices();
    for (BaseSettingForm* page : LivePages()) {
        // Every queued slot call to a page is dropped, among them the notices that carry deleted
        // devices.
        QCoreApplication::removePostedEvents(page, QEvent::MetaCall);
    }
}

void BaseSettingForm::SetLoginInfo(const QString& userName, const QString& password)
{
    // Stored even during a search; the other-segment cameras get it only while devices are usable.
    m_connectThread.SetLoginInfo(userName, password);
    if (!DevicesUsable() || m_deviceManager == nullptr) {
        return;
    }
    const DeviceMap* map = m_deviceManager->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT);
    if (map == nullptr) {
        return;
    }
    const std::string user = userName.toUtf8().toStdString();
    const std::string secret = password.toUtf8().toStdString();
    const DeviceMap devices = *map;
    for (const auto& entry : devices) {
        if (entry.second != nullptr) {
            entry.second->SetUserName(user);
            entry.second->SetPassword(secret);
        }
    }
}

void BaseSettingForm::SetFilterText(const QString& text)
{
    // An empty or unchanged text is ignored; a new one only returns to page 1, without rebuilding.
    if (!text.isEmpty() && text != m_filterText) {
        m_filterText = text;
        m_page = 1;
    }
}

void BaseSettingForm::ResponseDeviceReboot(IDevice* device)
{
    // Only a device of the current search may be marked and watched.
    if (device == nullptr || !DevicesUsable() || !IsListedDevice(device)) {
        return;
    }
    // The page updates the row first, then the reboot thread watches the device.
    UpdateDeviceRow(device);
    g_rebootThread.AddDevice(device);
}

void BaseSettingForm::UpdateModelList()
{
    if (!DevicesUsable() || m_deviceManager == nullptr) {
        return;
    }
    const std::set<std::string>* models = m_deviceManager->GetFoundModels();
    if (models == nullptr) {
        return;
    }
    // The models come from a set, so each is added once, in ascending order.
    for (const std::string& model : *models) {
        m_tableHeader.AddModel(FromUtf8(model));
    }
}

void BaseSettingForm::StopRebootThread() { g_rebootThread.Stop(); }

// Hooks for the derived pages; here they do nothing.
void BaseSettingForm::OnCurrentDeviceChanged(IDevice*) {}

void BaseSettingForm::OnNoDeviceSelected() {}

void BaseSettingForm::InitTableColumns() {}

void BaseSettingForm::UpdateDeviceRow(IDevice*) {}

void BaseSettingForm::ResetSelectAll() {}
