#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

#include "LoginDevice.h"

class IDevice;

// One login worker: logs in to one camera at a time on a thread of its own,
// records the result in the process-wide lists, then reports itself idle.
class SigDeviceConnectThread : public QObject {
    Q_OBJECT

public:
    // onIdle runs on the worker's thread as its last access to shared data; it
    // must set the idle flag (SetIdle) under the lock its dispatcher waits with.
    // stopAsked is asked on the worker's thread between the camera's requests:
    // once it returns true the camera is sent nothing more.
    SigDeviceConnectThread(int id, std::function<void(SigDeviceConnectThread&)> onIdle,
                           std::function<bool()> stopAsked = {});
    ~SigDeviceConnectThread() override;

    // Only on an idle worker: joins the thread of its previous camera, then
    // logs in to this one on a new thread.
    void Start(IDevice* device, const LoginCredentials& credentials);
    void Run(IDevice* device, const LoginCredentials& credentials);
    // Waits for the thread of the last camera.
    void Join();

    bool IsIdle() const { return m_idle.load(); }
    void SetIdle() { m_idle.store(true); }
    int Id() const { return m_id; }

private:
    std::atomic<bool> m_idle{true};
    const int m_id;
    std::function<void(SigDeviceConnectThread&)> m_onIdle;
    std::function<bool()> m_stopAsked;
    std::thread m_thread;
};
