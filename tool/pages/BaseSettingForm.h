#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <unordered_set>
#include <vector>

#include "ConnectThread.h"
#include "DeviceMetaType.h"
#include "IDiscoverResponser.h"
#include "ISettingWidget.h"
#include "TableHeaderForm.h"

class IDevice;
class IDeviceManager;
class QLabel;
class QPushButton;
class QTableWidget;

// The common base of the two pages of the main window: the paged table of the
// cameras found (20 rows a page) with its filters, the login of every reachable
// camera after a search, and the table's selection as the DeviceSelection.
//
// Every device belongs to the SDK and dies when the next search starts. So
// ResetDevices, before every search, makes every page, tab, queued signal,
// worker and watcher forget the devices of the search that ends, and nothing
// looks a device up until that search has finished.
class BaseSettingForm : public QWidget, public IDiscoverResponser, public ISettingWidget {
    Q_OBJECT

public:
    static constexpr int kRowsPerPage = 20;

    explicit BaseSettingForm(QWidget* parent = nullptr);
    ~BaseSettingForm() override;

    // ISettingWidget
    void ResetDevices() override;
    void SetLoginInfo(const QString& userName, const QString& password) override;
    void SetFilterText(const QString& text) override;
    void ConnectDevices() override;
    void ResponseDeviceReboot(IDevice* device) override;
    void UpdateModelList() override;
    void StopRebootThread() override;

    // IDiscoverResponser: on a search thread; hands the work to the GUI thread.
    void OnSearchFinished() override;

    virtual void ReloadTable();
    virtual void Init(QTableWidget* table, QLabel* pageLabel, QPushButton* preBtn, QPushButton* nextBtn,
                      QWidget* headerWidget);
    virtual void OnCurrentDeviceChanged(IDevice* device);
    // The table shows no selected camera any more.
    virtual void OnNoDeviceSelected();
    virtual void InitTableColumns();
    virtual void UpdateDeviceRow(IDevice* device);
    virtual void ResetSelectAll();
    virtual void SelectFirstRowDevice();

    int Page() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    const std::vector<IDevice*>& Devices() const { return m_devices; }
    const QString& FilterText() const { return m_filterText; }
    TableHeaderForm& TableHeader() { return m_tableHeader; }

signals:
    void sigSearchReady();
    // Emitted on the search thread; HandleSearchFinished takes it on the GUI thread.
    void SigSearchFinished();

protected slots:
    void OnPreBtnClicked();
    void OnNextBtnClicked();
    void OnItemSelectionChanged();
    void OnHandleAllDevice();
    void OnStateChanged(int index);
    void OnModelChanged(int index);
    void OnHandleRebootDevice(IDevice* device);

private slots:
    void HandleSearchFinished();

protected:
    void InitNumberColumn();
    void InitHeaderStyle();
    // Columns 0 to 4 as wide as the header strip's captions and filters above them.
    void FitColumnsToHeader();

    IDeviceManager* m_deviceManager = nullptr;
    QString m_filterText;
    int m_rowCount = 0;
    int m_page = 1;
    int m_pageCount = 1;
    std::vector<IDevice*> m_devices;
    std::unordered_set<IDevice*> m_deviceSet; // the same devices, for the look-up of every row added
    QTableWidget* m_table = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPushButton* m_preBtn = nullptr;
    QPushButton* m_nextBtn = nullptr;
    QWidget* m_headerWidget = nullptr;
    QIcon m_preDisabledIcon;
    QIcon m_preIcon;
    QIcon m_nextDisabledIcon;
    QIcon m_nextIcon;
    TableHeaderForm m_tableHeader;
    ConnectThread m_connectThread;
    int m_stateFilter = 0;
    // The login run in WorkInFlight, until its end has been taken up.
    int m_loginWorkId = 0;

private:
    void InitTable();
    void ConnectSignals();
    bool MatchesFilter(IDevice* device) const;
    void AddDeviceRow(IDevice* device);
    void FillRows();
    void ClearPageDevices();
    void ShowPage();
    void RebuildFromLists();
    void UpdatePageCount();
    void UpdatePageLabel();
    void UpdatePageButtons();
    void UpdateSelection();
    void DeselectEmptyRows();
    // This page lets go of every device: its login run stopped (not joined),
    // its list emptied, its paging reset and its queued notices dropped.
    void ForgetDevices();
    // A device of the current search may be looked up and called: no search
    // has been started since the last one finished.
    static bool DevicesUsable();
    // The login run is no longer in flight.
    void EndLoginWork();
};
