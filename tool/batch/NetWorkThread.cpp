#include "NetWorkThread.h"

#include <set>
#include <utility>
#include <vector>

#include "IDevice.h"

NetWorkThread::NetWorkThread(QObject* owner) : BatchWorker(owner) { RegisterDeviceMetaType(); }

NetWorkThread::~NetWorkThread() { StopAndJoin(); }

void NetWorkThread::StartNetWork(NetworkBatch batch)
{
    // The batch before has reported every camera; at most its last pause is left.
    StopAndJoin();
    m_batch = std::move(batch);
    Restart();
}

bool NetWorkThread::Change(IDevice* device, const std::string& address)
{
    if (m_batch.dhcp) {
        return device->EnableDHCP(true, m_batch.localIp) == 0;
    }
    bool rebootNeeded = false; // the reboot watcher finds out for itself
    return device->SetNetwork(m_batch.localIp, false, address, m_batch.mask, m_batch.gateway, &rebootNeeded) == 0;
}

void NetWorkThread::Run()
{
    const std::vector<IDevice*>& devices = m_batch.devices;
    const std::vector<std::string>& addresses = m_batch.addresses;
    // Cameras of the local segment restart their network at once and would
    // drop the calls for the rest, so they are changed last.
    std::set<IDevice*> deferred;
    std::vector<std::string> deferredAddresses;
    for (size_t i = 0; i < devices.size() && (m_batch.dhcp || i < addresses.size()); ++i) {
        IDevice* device = devices[i];
        const std::string address = m_batch.dhcp ? std::string() : addresses[i];
        if (device->IsDiffSegment()) {
            emit SigFinishSingleDeviceNetWork(device, Change(device, address));
        } else {
            deferred.insert(device);
            deferredAddresses.push_back(address);
        }
        if (StopRequested() || Wait(m_batch.gap, "NetWorkThread")) {
            return;
        }
    }
    if (deferred.empty() || StopRequested() || Wait(m_batch.deferredWait, "NetWorkThread")) {
        return;
    }
    size_t k = 0;
    for (IDevice* device : deferred) {
        emit SigFinishSingleDeviceNetWork(device, Change(device, deferredAddresses[k++]));
        if (StopRequested() || Wait(m_batch.secondPassGap, "NetWorkThread")) {
            return;
        }
    }
}
