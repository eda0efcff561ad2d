#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <vector>

#include "BaseThread.h"
#include "IDeviceManager.h"
#include "LoginDevice.h"
#include "SigDeviceConnectThread.h"

// The login dispatcher: hands the cameras of the map, in MAC order, to the
// lowest-numbered idle of its 13 workers, waits for them all, then signals.
// A run works on the map and the credentials copied when it starts.
class ConnectThread : public BaseThread {
    Q_OBJECT

public:
    static constexpr int kWorkerCount = 13;

    ConnectThread();
    ~ConnectThread() override;

    // Stores the credentials in g_loginUserName and g_loginPassword.
    void SetLoginInfo(const QString& userName, const QString& password);
    void SetDeviceMap(const DeviceMap& devices);
    // Waits for a run still active, then begins a new one.
    void Start() override;
    // Hands out no more cameras, and the logins under way send no more requests.
    void Stop() override;
    void Run() override;

    // The worker numbers the cameras of the last run went to, in hand-out
    // (MAC) order; for the run's diagnostics.
    std::vector<int> HandOutOrder() const;

signals:
    void SigEndHandleAllDevice();

protected:
    void WakeForStop() override;

private:
    void OnWorkerIdle(SigDeviceConnectThread& worker);
    // Under m_mutex: the lowest-numbered idle worker, or null.
    SigDeviceConnectThread* IdleWorkerLocked() const;
    bool AllIdleLocked() const;

    DeviceMap m_devices;
    DeviceMap m_runDevices; // the run's copy
    LoginCredentials m_runCredentials;
    std::vector<int> m_handOuts;           // under m_mutex
    std::atomic<bool> m_runStopped{false}; // a stop of this run, for its workers; Start clears it
    std::condition_variable m_workerIdle;  // with m_mutex: a worker went idle, or a stop
    std::array<std::unique_ptr<SigDeviceConnectThread>, kWorkerCount> m_workers;
};
