#pragma once

// The numbers under which the settings tabs of both pages register. The first
// four equal the stack indexes of the single-device tab container.
enum SettingTabId : int {
    SETTING_TAB_DEVICE_INFO = 0,
    SETTING_TAB_VIDEO = 1,
    SETTING_TAB_NETWORK = 2,
    SETTING_TAB_UPGRADE = 3,
    SETTING_TAB_DIFF_NETWORK = 4,
    SETTING_TAB_BATCH_NETWORK = 5,
    SETTING_TAB_BATCH_UPGRADE = 6,
    SETTING_TAB_BATCH_PN = 7,
};
