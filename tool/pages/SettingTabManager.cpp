/*
 * Keeps the map from tab id to tab, the current tab and the current camera, and moves the camera
 * between tabs on each switch; the old tab is cleared before the next one receives the camera.
 */
#include "SettingTabManager.h"

#include "BaseSettingTab.h"

SettingTabManager* SettingTabManager::GetInstance()
{
    // Created on the first call and never deleted.
    static SettingTabManager* const instance = new SettingTabManager;
    return instance;
}

void SettingTabManager::RegisterTab(int id, BaseSettingTab* tab)
{
    if (tab != nullptr) {
        m_tabs[id] = tab;
    }
}

BaseSettingTab* SettingTabManager::FindTab(int id) const
{
    const auto it = m_tabs.find(id);
    return it == m_tabs.end() ? nullptr : it->second;
}

void SettingTabManager::SwitchTab(int id)
{
    // The old tab is cleared even when id has no tab; it then stays current but holds no camera.
    if (m_currentTab != nullptr) {
        m_currentTab->ClearDevice();
    }
    BaseSettingTab* tab = FindTab(id);
    if (tab != nullptr) {
        tab->SetDevice(m_currentDevice);
        m_currentTab = tab;
    }
}

void SettingTabManager::SetCurrentDevice(IDevice* device)
{
    if (device != nullptr && device != m_currentDevice) {
        m_currentDevice = device;
    }
}

void SettingTabManager::LeaveCurrentTab()
{
    if (m_currentTab != nullptr) {
        m_currentTab->ClearDevice();
    }
}

void SettingTabManager::ForgetDevice()
{
    LeaveCurrentTab();
    ClearCurrentDevice();
}

void SettingTabManager::UnregisterTab(BaseSettingTab* tab)
{
    for (auto it = m_tabs.begin(); it != m_tabs.end();) {
        // A tab registered under several ids loses all of them.
        it = it->second == tab ? m_tabs.erase(it) : std::next(it);
    }
    if (m_currentTab == tab) {
        m_currentTab = nullptr;
    }
}
