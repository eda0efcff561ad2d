#pragma once

#include "DiscoverDeviceInfo.h"
#include "IDevice.h"
#include "SdkRecords.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

// One camera found by a search, worked on through its ONVIF services (and the
// multicast address assignment while in multicast mode). How long each call
// blocks, and who may call what from which thread: include/THREADS.md.
//
// Every operation that talks to the camera holds the device's operation lock
// for its whole run: one device's operations run one after another, so their
// requests never interleave and none overwrites another's results half-way.
// The cached texts and records are guarded by a second mutex, taken only to
// copy them in or out and never across a request; the cached getters take
// only that one and stay instant.
class ONVIFDevice final : public IDevice {
public:
    explicit ONVIFDevice(const DiscoverDeviceInfo* record);
    ~ONVIFDevice() = default;
    ONVIFDevice(const ONVIFDevice&) = delete;
    ONVIFDevice& operator=(const ONVIFDevice&) = delete;

    int Login() override;
    int LoginUnlessStopped(std::function<bool()> stopAsked) override;
    int RefreshAllUnlessStopped(std::function<bool()> stopAsked) override;
    void SetDeviceServiceUrl(std::string url) override;
    bool IsLoggedIn() override { return m_loggedIn; }
    std::string GetIP() override;
    std::string GetMAC() override { return m_mac; }
    std::string GetModel() override { return m_model; }
    std::string GetFirmwareVersion() override;
    std::string RefreshFirmwareVersion() override;
    std::string GetHostname() override;
    std::string GetPort() override;
    int SetHostname(std::string name) override;
    void SetUserName(std::string user) override;
    void SetPassword(std::string password) override;
    void GetUserName(std::string& out) override;
    void GetPassword(std::string& out) override;
    int UpgradeFirmware(std::wstring path) override;
    int UpgradeFirmwareUnlessStopped(std::wstring path, std::function<bool()> stopAsked,
                                     std::function<void(bool going)> sending) override;
    int GetNetworkInfo(bool* dhcp, std::string* ip, std::string* mask, std::string* gateway) override;
    int SetNetwork(const std::string& localIp, bool dhcp, std::string ip, std::string mask, std::string gateway,
                   bool* rebootNeeded) override;
    int SetNetworkUnlessStopped(const std::string& localIp, bool dhcp, std::string ip, std::string mask,
                                std::string gateway, bool* rebootNeeded, std::function<bool()> stopAsked) override;
    int GetDNS(bool* fromDhcp, std::string* dns1, std::string* dns2) override;
    int SetDNS(bool fromDhcp, std::string dns1, std::string dns2) override;
    int GetStreamUri(int subStream, std::string* uri) override;
    int SetVideoFormat(int format) override;
    int GetVideoFormat(int* format) override;
    int SetTimeSettings(std::string timeZone, int dateTimeType, bool daylightSavings) override;
    int SetNTP(bool fromDhcp, const char* server) override;
    int EnableDHCP(bool dhcp, const std::string& localIp) override;
    int RefreshAll() override;
    DeviceBasicInfo* GetBasicInfo() override { return &m_basicInfo; }
    DeviceNetworkSettings* GetNetworkSettings() override { return &m_network; }
    void SetMulticastMode(bool on) override { m_multicastMode = on; }
    bool GetMulticastMode() override { return m_multicastMode; }
    void SetConnectState(int state) override { m_connectState = state; }
    int GetConnectState() override { return m_connectState; }
    bool IsChanged() override { return m_changed; }
    void SetChanged(bool changed) override { m_changed = changed; }
    int RefreshCapabilities() override;
    bool IsOwnModel() override { return m_ownModel; }
    bool IsDiffSegment() override { return m_multicastMode; }

    // Longest names that Login and GetHostname accept. A longer name is a
    // failure, never cut: Login writes the name back, and a cut one would
    // rename the camera.
    static constexpr size_t kLoginNameMax = 127;
    static constexpr size_t kHostnameMax = 1023;

private:
    // What one request needs, copied out under the lock.
    struct Access {
        std::string userName;
        std::string password;
        std::string ip;
        std::string deviceServiceUrl;
        std::string deviceXAddr;
        std::string mediaXAddr;
        std::string extensionUrl;
    };
    Access Snapshot();

    // Whether a request may go out without a user name and a password.
    enum class Account { Optional, Required };
    // The result of Ask when nothing was sent.
    static constexpr int kNotSent = -1;

    // One request (or a short sequence) on a client of its own that carries
    // the device's credentials: call(client, address), or call(client,
    // address, access) where it needs more of the snapshot, with the address
    // that `service` names in a snapshot of the device. kNotSent, and
    // nothing sent, when CanSend refuses; else what call returns.
    template <class Client, class Call>
    int Ask(const std::string Access::*service, Call&& call, Account account = Account::Optional)
    {
        if (StopAsked())
            return kNotSent;
        Access access = Snapshot();
        const std::string& address = access.*service;
        if (!CanSend(access, address, account))
            return kNotSent;
        Client client;
        client.SetUserName(access.userName);
        client.SetPassword(access.password);
        if constexpr (std::is_invocable_v<Call, Client&, const char*, const Access&>)
            return call(client, address.c_str(), access);
        else
            return call(client, address.c_str());
    }
    // The address names a host (gSOAP writes a request for an address
    // without one to standard output, token and all, and reads the answer
    // from standard input), and a required account is set.
    static bool CanSend(const Access& access, const std::string& address, Account account);

    // Login steps (raw client codes, -1 when nothing could be sent).
    int QueryCapabilities(ServiceAddresses* out);
    // *intact (when given): the name arrived as the camera holds it
    // (OnvifDeviceClient::HostnameAsSent).
    int QueryHostname(size_t maxLength, std::string* name, bool* intact = nullptr);
    int WriteHostname(const std::string& name);
    int QueryIdentity(DeviceIdentity* out);

    // The multicast road of SetNetwork and EnableDHCP; non-zero on failure.
    int AssignAddressByMulticast(const std::string& localIp, bool dhcp, const std::string& ip, const std::string& mask,
                                 const std::string& gateway, bool* rebootNeeded);
    // Cache updates after a successful network change on either road.
    void RecordNetworkChange(bool dhcp, const std::string& ip, const std::string& mask, const std::string& gateway);

    int DoUpgradeFirmware(const std::wstring& path, const std::function<bool()>& stopAsked,
                          const std::function<void(bool going)>& sending);

    // Held across each operation that sends. Recursive because RefreshAll
    // runs other operations; always taken before m_mutex, never while it is
    // held. Devices have their own and never wait for each other.
    std::recursive_mutex m_operationMutex;
    using OperationLock = std::lock_guard<std::recursive_mutex>;
    // Set only while an operation given a stop runs (LoginUnlessStopped,
    // RefreshAllUnlessStopped, SetNetworkUnlessStopped), under the operation
    // lock: Ask sends nothing once it returns true, so the operation stops
    // between its requests; the multicast assignment also asks it while it
    // waits for the camera's key.
    std::function<bool()> m_stopAsked;
    bool StopAsked() const { return m_stopAsked && m_stopAsked(); }
    // Runs `operation` under the operation lock with `stopAsked` as m_stopAsked.
    template <class Operation>
    int UnlessStopped(std::function<bool()> stopAsked, Operation&& operation)
    {
        OperationLock lock(m_operationMutex);
        struct Scope {
            std::function<bool()>& slot;
            ~Scope() { slot = nullptr; }
        } scope{m_stopAsked};
        m_stopAsked = std::move(stopAsked);
        return operation();
    }

    std::mutex m_mutex; // guards every string and record below
    std::string m_userName;
    std::string m_password;
    std::string m_ip;
    const std::string m_mac;
    const std::string m_model;
    std::string m_deviceServiceUrl;
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_multicastMode{false};
    std::atomic<bool> m_changed{false};
    std::atomic<int> m_connectState{CONNECT_STATE_NONE};
    DeviceNetworkSettings m_network;
    DeviceBasicInfo m_basicInfo;
    ServiceAddresses m_services;
    DeviceIdentity m_identity;
    const bool m_supportsPubKey;
    const bool m_ownModel;
};
