/*
 * Runs one login per std::thread. Start joins the previous thread, clears the idle flag and starts
 * Run. Run logs in, marks the device connected or failed, records it in the shared lists under
 * g_deviceListMutex, and finally calls m_onIdle so its dispatcher can hand it the next camera.
 */
#include "SigDeviceConnectThread.h"

#include <mutex>
#include <utility>

#include "DeviceLists.h"
#include "IDevice.h"

SigDeviceConnectThread::SigDeviceConnectThread(int id, std::function<void(SigDeviceConnectThread&)> onIdle,
                                               std::function<bool()> stopAsked)
    : QObject(nullptr),
      m_id(id),
      m_onIdle(std::move(onIdle)),
      m_stopAsked(std::move(stopAsked))
{
}

SigDeviceConnectThread::~SigDeviceConnectThread() { Join(); }

void SigDeviceConnectThread::Start(IDevice* device, const LoginCredentials& credentials)
{
    Join();
    // Cleared before the thread starts so the dispatcher never sees this worker idle while its
    // login runs.
    m_idle.store(false);
    m_thread = std::thread([this, device, credentials] { Run(device, credentials); });
}

void SigDeviceConnectThread::Run(IDevice* device, const LoginCredentials& credentials)
{
    const bool ok = LoginDevice(device, credentials, m_stopAsked);
    std::string version;
    if (ok) {
        device->SetConnectState(CONNECT_STATE_CONNECTED);
        device->SetMulticastMode(false);
        // A stop cuts the refresh between its requests, as the login.
        device->RefreshAllUnlessStopped(m_stopAsked);
        // Read without g_deviceListMutex; the list keeps this copy, not the device's live text.
        version = device->GetFirmwareVersion();
    } else if (device != nullptr) {
        device->SetConnectState(CONNECT_STATE_FAILED);
    }
    if (device != nullptr) {
        std::lock_guard<std::mutex> lock(g_deviceListMutex);
        if (ok) {
            AddConnectedDevice(device, version);
            RemoveFailedDevice(device);
        } else {
            AddFailedDevice(device);
        }
    }
    m_onIdle(*this);
}

void SigDeviceConnectThread::Join()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
