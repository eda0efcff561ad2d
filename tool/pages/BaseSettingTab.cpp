/*
 * Keeps a set of every live settings tab so that the static calls can reach all of them: the
 * constructor adds a tab and the destructor removes it. SetDevice loads the new camera before
 * recording it as the last one, and ClearDevice unloads before dropping it. The hooks are empty
 * here, for subclasses to fill.
 */
#include "BaseSettingTab.h"

#include <set>

#include "DeviceSelection.h"
#include "SettingTabManager.h"
#include "TipDlg.h"

namespace {

// The tabs alive, for ForgetAllDevices; GUI thread only.
std::set<BaseSettingTab*>& LiveTabs()
{
    static std::set<BaseSettingTab*> tabs;
    return tabs;
}

} // namespace

BaseSettingTab::BaseSettingTab(QWidget* parent)
    : QWidget(parent),
      m_unchangedStyle(QStringLiteral("color: rgb(0, 0, 0);background-color:#f7f7f7;                        "
                                      "border:1px solid #a0a0a0;font-size:11px;")),
      m_changedStyle(QStringLiteral("color: rgb(255, 0, 0);background-color:#f7f7f7;                        "
                                    "border:1px solid #a0a0a0;font-size:11px;"))
{
    // Registered before any queued SigDeviceReboot can carry a device.
    RegisterDeviceMetaType();
    LiveTabs().insert(this);
}

BaseSettingTab::~BaseSettingTab()
{
    SettingTabManager::GetInstance()->UnregisterTab(this);
    LiveTabs().erase(this);
}

void BaseSettingTab::SetDevice(IDevice* device)
{
    m_device = device;
    // LoadDevice runs while m_lastDevice still holds the previous camera, so a subclass can
    // compare the two.
    LoadDevice();
    m_lastDevice = m_device;
}

void BaseSettingTab::ClearDevice()
{
    UnloadDevice();
    m_device = nullptr;
}

int BaseSettingTab::CheckSelectedDevices()
{
    const int count = DeviceSelection::GetInstance()->Count();
    m_total = count;
    // Progress counts from the first camera: with 3 selected, Total is 3 and Progress 1.
    m_progress = 1;
    // Callers must still check the returned 0 and stop.
    if (count == 0) {
        ShowMessageBox(nullptr, tr("Please selected device and try again!"));
    }
    return count;
}

void BaseSettingTab::ForgetAllDevices()
{
    for (BaseSettingTab* tab : LiveTabs()) {
        tab->ForgetWorkerDevices();
        tab->ClearDevice();
        // ClearDevice keeps the last camera, so it is cleared here too.
        tab->m_lastDevice = nullptr;
    }
}

void BaseSettingTab::StopAllWorkers()
{
    for (BaseSettingTab* tab : LiveTabs()) {
        tab->StopWorkers();
    }
}

void BaseSettingTab::StopWorkers() {}

void BaseSettingTab::ForgetWorkerDevices() {}

void BaseSettingTab::OnUpdatePromptInfo(IDevice*, bool) {}

void BaseSettingTab::LoadDevice() {}

void BaseSettingTab::UnloadDevice() {}
