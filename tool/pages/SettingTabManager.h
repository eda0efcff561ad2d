#pragma once

#include <map>

#include "SettingTabId.h"

class BaseSettingTab;
class IDevice;

// The registry of every settings tab of both pages, with the tab shown last and
// the camera the next tab shown receives. At most one tab holds a camera: a
// switch takes it from the old tab before the new one gets it. GUI thread only;
// the tabs are not owned.
class SettingTabManager {
public:
    static SettingTabManager* GetInstance();

    // A null tab is ignored; a second tab under the same id replaces the first.
    void RegisterTab(int id, BaseSettingTab* tab);
    BaseSettingTab* FindTab(int id) const;
    // The current tab lets go of its camera; the tab under id, when there is
    // one, takes the current camera and becomes current.
    void SwitchTab(int id);
    // A null camera never clears the current one.
    void SetCurrentDevice(IDevice* device);
    // The next tab switched to receives no camera.
    void ClearCurrentDevice() { m_currentDevice = nullptr; }
    void LeaveCurrentTab();

    // A search is starting and will delete every camera: the current tab lets
    // go of its camera and the current camera is forgotten.
    void ForgetDevice();
    // A tab being destroyed is taken out, so that no pointer to it is kept.
    void UnregisterTab(BaseSettingTab* tab);

    BaseSettingTab* CurrentTab() const { return m_currentTab; }
    IDevice* CurrentDevice() const { return m_currentDevice; }

private:
    SettingTabManager() = default;

    BaseSettingTab* m_currentTab = nullptr;
    std::map<int, BaseSettingTab*> m_tabs;
    IDevice* m_currentDevice = nullptr;
};
