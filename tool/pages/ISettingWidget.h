#pragma once

#include <QString>

class IDevice;

// The page interface through which the main window drives the visible
// device-table page.
class ISettingWidget {
public:
    virtual void ResetDevices() = 0;
    virtual void SetLoginInfo(const QString& userName, const QString& password) = 0;
    virtual void SetFilterText(const QString& text) = 0;
    virtual void ConnectDevices() = 0;
    virtual void ResponseDeviceReboot(IDevice* device) = 0;
    virtual void UpdateModelList() = 0;
    virtual void StopRebootThread() = 0;

protected:
    ~ISettingWidget() = default;
};
