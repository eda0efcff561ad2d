/*
 * Runs the network tab's batch. Apply reads and validates the form and, for static addressing,
 * picks one free address per selected camera. It then hands a NetworkBatch holding the selection,
 * the local IP and the timings to m_netWorkThread and shows the modal prompt. The worker's
 * per-camera reports come back queued to OnUpdatePromptInfo, which counts each camera of
 * m_batchDevices once, passes successes on as SigDeviceReboot and collects failures until
 * ReportBatchResult declares the batch complete. OnBatchEnded settles a stopped run, while
 * StopWorkers and ForgetWorkerDevices end a batch early and drop its pending cameras.
 */
#include "BatchNetworkForm.h"

#include "AddressPool.h"
#include "AddressRules.h"
#include "AddressesInUse.h"
#include "BatchTabSupport.h"
#include "ConfigManager.h"
#include "DeviceSelection.h"
#include "IDevice.h"
#include "IOrvandelCameraSDK.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "ToolTimings.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

BatchNetworkForm::BatchNetworkForm(QWidget* parent) : BaseSettingTab(parent), m_promptDlg(*this)
{
    m_ui.setupUi(this);
    // Only a starting value: LoadDevice may overwrite it until the user types in an address field.
    m_ui.m_subNetMaskLineEdit->setText(QStringLiteral("255.255.255.0"));
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_BATCH_NETWORK, this);
    connect(m_ui.m_applyBtn, SIGNAL(clicked()), this, SLOT(OnApplyBtnClicked()));
    connect(m_ui.m_dhcpCheck, SIGNAL(toggled(bool)), this, SLOT(OnDhcpCheckBoxToggled(bool)));
    for (QLineEdit* edit :
         {m_ui.m_ipRangeStart, m_ui.m_ipRangeEnd, m_ui.m_subNetMaskLineEdit, m_ui.m_gateWayLineEdit}) {
        // textEdited fires on user edits but not on setText, so LoadDevice's own setText calls
        // never mark the form as typed.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_addressTyped = true; });
    }
    // Queued, so each report runs as an event on this form's thread. StopBatch relies on this:
    // removing the form's posted MetaCall events drops every report still waiting after a stop.
    connect(&m_netWorkThread, SIGNAL(SigFinishSingleDeviceNetWork(IDevice*, bool)), this,
            SLOT(OnUpdatePromptInfo(IDevice*, bool)), Qt::QueuedConnection);
    connect(&m_netWorkThread, &BatchWorker::SigRunEnded, this, &BatchNetworkForm::OnBatchEnded, Qt::QueuedConnection);
}

// m_netWorkThread is declared before m_promptDlg, so it would be destroyed after the prompt;
// stopping it here first keeps it from reporting into members already gone.
BatchNetworkForm::~BatchNetworkForm() { StopWorkers(); }

void BatchNetworkForm::Retranslate() { m_ui.retranslateUi(this); }

void BatchNetworkForm::LoadDevice()
{
    // The camera's addressing only starts a form nobody has typed in: it
    // never replaces what the user typed.
    if (m_device == nullptr || m_addressTyped) {
        return;
    }
    // Without settings the form is left as it is. Only the start of the range is filled; the end
    // field keeps its text.
    const DeviceNetworkSettings* settings = m_device->GetNetworkSettings();
    if (settings == nullptr) {
        return;
    }
    m_ui.m_ipRangeStart->setText(FromUtf8(settings->ip));
    m_ui.m_subNetMaskLineEdit->setText(FromUtf8(settings->mask));
    m_ui.m_gateWayLineEdit->setText(FromUtf8(settings->gateway));
}

void BatchNetworkForm::OnDhcpCheckBoxToggled(bool checked)
{
    for (QLineEdit* edit :
         {m_ui.m_ipRangeStart, m_ui.m_ipRangeEnd, m_ui.m_subNetMaskLineEdit, m_ui.m_gateWayLineEdit}) {
        // With DHCP the typed fields are only disabled, not cleared, so unchecking brings the same
        // values back.
        edit->setEnabled(!checked);
    }
}

void BatchNetworkForm::ShowTip(const QString& text) { ShowMessageBox(nullptr, text); }

void BatchNetworkForm::OnApplyBtnClicked()
{
    // The prompt keeps the window from a second Apply; this is for a call
    // that does not come through the window.
    if (m_batchRunning) {
        return;
    }
    // Cleared before any check, so a rejected Apply also drops the last batch's failure list.
    m_failedDevices.clear();
    NetworkBatch batch;
    // The local IP goes into the batch and is also the address BuildIPPool keeps out of the pool.
    ConfigManager::GetInstance()->GetLocalIP(batch.localIp);
    // A count of zero selected cameras ends Apply before anything is sent.
    if (CheckSelectedDevices() == 0) {
        return;
    }
    batch.dhcp = m_ui.m_dhcpCheck->isChecked();
    if (!batch.dhcp) {
        if (!CheckInputs() || !BuildIPPool(batch.localIp)) {
            return;
        }
        batch.mask = m_mask;
        batch.gateway = m_gateway;
        batch.addresses.assign(m_ipPool.begin(), m_ipPool.end());
    }
    const std::list<IDevice*> selected = DeviceSelection::GetInstance()->Devices();
    batch.devices.assign(selected.begin(), selected.end());
    const ToolTimings& timings = CurrentToolTimings();
    batch.gap = timings.batchNetworkGap;
    batch.deferredWait = timings.batchNetworkDeferredWait;
    batch.secondPassGap = timings.batchNetworkSecondPassGap;
    // These steps must come before StartNetWork, because batch is moved there and batch.devices is
    // empty after it. Each camera stays pending until its first report.
    m_batchDevices.insert(batch.devices.begin(), batch.devices.end());
    m_batchRunning = true;
    // Registers the run so a stop from outside can reach m_netWorkThread.
    m_run.Begin(m_netWorkThread, batch.devices);
    m_netWorkThread.StartNetWork(std::move(batch));
    m_promptDlg.SetText(tr("%1/%2 camera(s) setting net work,please wait!").arg(m_progress).arg(m_total));
    m_promptDlg.ShowPrompt();
}

// Fields are checked in form order and the first empty one is named. Only the mask and gateway are
// stored here; the range text is validated by CheckAddresses.
bool BatchNetworkForm::CheckInputs()
{
    if (m_ui.m_ipRangeStart->text().isEmpty()) {
        ShowTip(tr("Please input ip start range and try it again."));
        return false;
    }
    if (m_ui.m_ipRangeEnd->text().isEmpty()) {
        ShowTip(tr("Please input ip end range and try it again."));
        return false;
    }
    m_mask = ToUtf8(m_ui.m_subNetMaskLineEdit->text());
    if (m_mask.empty()) {
        ShowTip(tr("Please input subnet mask and try again!"));
        return false;
    }
    m_gateway = ToUtf8(m_ui.m_gateWayLineEdit->text());
    if (m_gateway.empty()) {
        ShowTip(tr("Please input default gateway and try again!"));
        return false;
    }
    return CheckAddresses();
}

bool BatchNetworkForm::CheckAddresses()
{
    // One typo here would leave every selected camera off its subnet.
    std::string localIp;
    ConfigManager::GetInstance()->GetLocalIP(localIp);
    QString message;
    // Each RangeFault maps to exactly one message; only None lets Apply go on.
    switch (CheckAddressRange(m_ui.m_ipRangeStart->text(), m_ui.m_ipRangeEnd->text(), m_ui.m_subNetMaskLineEdit->text(),
                              m_ui.m_gateWayLineEdit->text(), FromUtf8(localIp))) {
    case RangeFault::None: return true;
    case RangeFault::Start: message = tr("Please enter a valid start address of the IP range!"); break;
    case RangeFault::End: message = tr("Please enter a valid end address of the IP range!"); break;
    case RangeFault::Mask: message = tr("Please enter a valid subnet mask!"); break;
    case RangeFault::TwoSubnets: message = tr("The IP range must lie within one subnet!"); break;
    case RangeFault::Gateway:
        message = tr("Please enter a valid default gateway on the subnet of the IP range!");
        break;
    case RangeFault::HoldsGateway: message = tr("The IP range must not contain the default gateway!"); break;
    case RangeFault::HoldsLocal: message = tr("The IP range must not contain this computer's address!"); break;
    }
    ShowTip(message);
    return false;
}

// Two separate checks give two messages. For example, with three cameras selected, a range whose
// RangeSize is 2 fails the first check. A range of 5 with three addresses held by other known
// devices leaves a FreeCount of 2 and fails the second.
bool BatchNetworkForm::BuildIPPool(const std::string& localIp)
{
    m_ipPool.clear();
    AddressPool pool(IPToNumber(ToUtf8(m_ui.m_ipRangeStart->text())), IPToNumber(ToUtf8(m_ui.m_ipRangeEnd->text())));
    const int count = CheckSelectedDevices();
    if (pool.RangeSize() < static_cast<std::uint64_t>(count)) {
        ShowTip(tr("The IP range is less than the number of devices,please input it again!"));
        return false;
    }
    // Addresses of the selected cameras stay free: they are all changed.
    const std::list<IDevice*> selected = DeviceSelection::GetInstance()->Devices();
    // A missing SDK gives AddressesInUse a null device manager.
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    pool.Exclude(AddressesInUse(sdk == nullptr ? nullptr : sdk->GetDeviceManager(),
                                std::set<IDevice*>(selected.begin(), selected.end()), localIp));
    if (pool.FreeCount() < static_cast<std::uint64_t>(count)) {
        ShowTip(tr("The IP range contains some IP that conflicts with IP of device existed !"));
        return false;
    }
    const std::vector<std::string> addresses = pool.Take(static_cast<std::size_t>(count));
    m_ipPool.assign(addresses.begin(), addresses.end());
    return true;
}

void BatchNetworkForm::OnUpdatePromptInfo(IDevice* device, bool result)
{
    // Only a camera of the running batch counts, and only once.
    if (!m_batchRunning || m_batchDevices.erase(device) == 0) {
        return;
    }
    // Removes the camera from the run's pending list and, after a stop request, records it as
    // reported after the stop.
    m_run.Reported(device);
    if (result) {
        emit SigDeviceReboot(device);
    } else {
        m_failedDevices.push_back(device);
    }
    // ReportTexts is evaluated before the call increments m_progress, so the progress line shows
    // the count before this report. The batch is complete when the increment makes m_progress
    // equal m_total + 1.
    if (ReportBatchResult(m_promptDlg, m_progress, m_total, m_failedDevices, ReportTexts())) {
        m_batchRunning = false;
    }
}

BatchReportTexts BatchNetworkForm::ReportTexts() const
{
    return BatchReportTexts{tr("%1/%2 camera(s) setting network,please wait!").arg(m_progress).arg(m_total),
                            tr("Set network completed!"), tr("Device "), tr(" set failed.")};
}

void BatchNetworkForm::OnBatchEnded()
{
    // EndBatchRun returns true only for a run that was stopped. Its unreported cameras then stay
    // in m_batchDevices, so they are cleared here; a completed run has already emptied the set
    // through its reports.
    if (EndBatchRun(m_netWorkThread, m_run, m_batchRunning, m_promptDlg, m_failedDevices, ReportTexts())) {
        m_batchDevices.clear();
    }
}

void BatchNetworkForm::StopWorkers()
{
    StopBatch(m_netWorkThread, this, m_batchRunning, m_promptDlg, &m_run);
    // The reports StopBatch drops never erase their cameras, so the set is emptied by hand.
    m_batchDevices.clear();
}

void BatchNetworkForm::ForgetWorkerDevices()
{
    StopWorkers();
    // The failure list holds camera pointers too, so it is emptied with the rest.
    m_failedDevices.clear();
}
