#pragma once

#include <QString>
#include <QWidget>

#include "DeviceMetaType.h"

class IDevice;

// The base of every settings tab: the camera it works on, the hooks for taking
// it up and letting it go, the two edit styles and the batch's selection check.
class BaseSettingTab : public QWidget {
    Q_OBJECT

public:
    explicit BaseSettingTab(QWidget* parent = nullptr);
    ~BaseSettingTab() override;

    void SetDevice(IDevice* device);
    void ClearDevice();
    // The number of selected cameras; shows a message when there is none.
    int CheckSelectedDevices();

    // Every tab that exists lets go of its camera and forgets the previous
    // one: a search is starting and will delete them.
    static void ForgetAllDevices();
    // Every tab that exists stops and joins its worker threads: the window is
    // closing and the SDK is released next.
    static void StopAllWorkers();

    IDevice* Device() const { return m_device; }
    IDevice* LastDevice() const { return m_lastDevice; }
    int Total() const { return m_total; }
    int Progress() const { return m_progress; }
    const QString& UnchangedStyle() const { return m_unchangedStyle; }
    const QString& ChangedStyle() const { return m_changedStyle; }

signals:
    void SigDeviceReboot(IDevice* device);

public slots:
    virtual void OnUpdatePromptInfo(IDevice* device, bool result);

protected:
    virtual void LoadDevice();
    // Stops and joins the tab's own worker threads, if it has any; called on the GUI thread.
    virtual void StopWorkers();
    // A search is starting and deletes every device: the tab's workers stop
    // calling them and the results still on their way are dropped.
    virtual void ForgetWorkerDevices();
    virtual void UnloadDevice();

    IDevice* m_device = nullptr;
    IDevice* m_lastDevice = nullptr;
    QString m_unchangedStyle;
    QString m_changedStyle;
    int m_total = 0;
    int m_progress = 0;
};
